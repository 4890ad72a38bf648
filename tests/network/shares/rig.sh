# SPDX-License-Identifier: MIT
# Several machines on one: network namespaces on a bridge of their own, an optional delay per
# machine, and the kinds of shared folder players use. Sourced by the scripts beside it; run as
# root. Everything it starts is stopped and unmounted by rig_down, which rig_up puts in a trap.
#
#   source rig.sh; rig_up KIND DELAY_MS JITTER_MS      KIND: samba | sshfs | syncthing | local
#   rig_folder N      the shared folder as machine N (1..4) sees it
#   rig_exec N CMD    runs CMD in machine N's network namespace
#   rig_samba_stop, rig_samba_start    takes the Samba server away and brings it back
#   rig_runnable TOOL...    exits 77 (a test skipped) with the reason where the rig cannot run
#
# Addresses: 10.231.7.1 the server, 10.231.7.1N machine N; nothing leaves the namespaces.

RIG_NET=10.231.7
RIG_SERVER=srv
RIG_PASSWORD=sabilot-rig
RIG_TMP=""
RIG_PIDS=()
RIG_MOUNTS=()
RIG_NETNS=()
RIG_KIND=""
RIG_SMBD=""

rig_log() { echo "rig: $*" >&2; }

# A test on the rig needs root, its programs and network namespaces; where one is missing it is
# skipped, saying why.
rig_runnable() {
    local tool probe=sbr$$-probe
    rig_skip() {
        echo "SKIPPED: $*"
        exit 77
    }
    [ "$(id -u)" -eq 0 ] || rig_skip "the rig of network namespaces needs root"
    for tool in nsenter ip vde_switch wirefilter "$@"; do
        command -v "$tool" >/dev/null || rig_skip "$tool is not installed (scripts/deps.sh test)"
    done
    [ -c /dev/net/tun ] || rig_skip "no /dev/net/tun for the delaying switches"
    ip netns add "$probe" 2>/dev/null || rig_skip "network namespaces cannot be made here"
    ip netns del "$probe"
}

# Waits at most $1 tenths of a second for the command behind it to succeed.
rig_wait() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

rig_ns() { echo "sbr$$-$1"; }

rig_exec() {
    local n=$1
    shift
    nsenter --net=/run/netns/"$(rig_ns "p$n")" "$@"
}

rig_down() {
    local m p ns
    set +e
    for m in "${RIG_MOUNTS[@]}"; do
        fusermount -uz "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
    done
    # Each daemon leads a session of its own: its group goes with it (wirefilter's pipe too).
    for p in "${RIG_PIDS[@]}"; do
        kill -- -"$p" 2>/dev/null || kill "$p" 2>/dev/null
    done
    sleep 0.5
    for p in "${RIG_PIDS[@]}"; do
        kill -9 -- -"$p" 2>/dev/null || kill -9 "$p" 2>/dev/null
    done
    # What a daemon forked into a session of its own (sshd's connections) is still in a rig
    # namespace: those pids go too.
    for ns in "${RIG_NETNS[@]}"; do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null
        ip netns del "$ns" 2>/dev/null
    done
    [ -n "$RIG_TMP" ] && [ -z "${RIG_KEEP:-}" ] && rm -rf "$RIG_TMP"
    RIG_MOUNTS=() RIG_PIDS=() RIG_NETNS=()
}

# Starts "$@" in the background, detached from the terminal, and keeps its pid for rig_down.
rig_daemon() {
    local out=$1
    shift
    setsid "$@" >"$out" 2>&1 </dev/null &
    RIG_PIDS+=($!)
}

# A machine: a namespace with a veth into the hub. With a delay, the hub side runs through a
# VDE switch and a wirefilter that holds every frame DELAY+-JITTER ms in each direction.
rig_host() {
    local name=$1 addr=$2 delay=$3 jitter=$4
    local ns hub
    ns=$(rig_ns "$name")
    hub=$(rig_ns hub)
    ip netns add "$ns"
    RIG_NETNS+=("$ns")
    ip -n "$hub" link add "v$$$name" type veth peer name eth0 netns "$ns"
    ip -n "$ns" addr add "$RIG_NET.$addr/24" dev eth0
    ip -n "$ns" link set eth0 up
    ip -n "$ns" link set lo up
    if [ "$delay" -eq 0 ]; then
        ip -n "$hub" link set "v$$$name" master br0 up
        return
    fi
    local sock="$RIG_TMP/vde-$name"
    ip -n "$hub" link add "b$$$name" type bridge
    ip -n "$hub" tuntap add dev "a$$$name" mode tap
    ip -n "$hub" tuntap add dev "z$$$name" mode tap
    ip -n "$hub" link set "v$$$name" master "b$$$name" up
    ip -n "$hub" link set "a$$$name" master "b$$$name" up
    ip -n "$hub" link set "z$$$name" master br0 up
    ip -n "$hub" link set "b$$$name" up
    nsenter --net=/run/netns/"$hub" vde_switch --daemon --hub --tap "a$$$name" --sock "$sock" \
        --pidfile "$sock.pid" >"$RIG_TMP/vde-$name.log" 2>&1
    rig_wait 50 test -s "$sock.pid" || { rig_log "vde_switch for $name did not start"; return 1; }
    RIG_PIDS+=("$(cat "$sock.pid")")
    # wirefilter ends when its input closes; sleep keeps it open.
    rig_daemon "$RIG_TMP/wf-$name.log" nsenter --net=/run/netns/"$hub" \
        sh -c "sleep infinity | exec wirefilter -v $sock:tap://z$$$name -d $delay+$jitter"
}

rig_network() {
    local delay=$1 jitter=$2 hub n
    hub=$(rig_ns hub)
    ip netns add "$hub"
    RIG_NETNS+=("$hub")
    ip -n "$hub" link add br0 type bridge
    ip -n "$hub" link set br0 up
    ip -n "$hub" link set lo up
    # The server answers at once; every player's machine sits behind the delay.
    rig_host "$RIG_SERVER" 1 0 0
    for n in 1 2 3 4; do
        rig_host "p$n" "1$n" "$delay" "$jitter"
    done
    for n in 1 2 3 4; do
        rig_wait 100 rig_exec "$n" ping -c1 -W1 "$RIG_NET.1" ||
            { rig_log "machine $n cannot reach the server"; return 1; }
    done
}

rig_srv() { nsenter --net=/run/netns/"$(rig_ns "$RIG_SERVER")" "$@"; }

rig_samba() {
    local d="$RIG_TMP/samba" n
    mkdir -p "$d"/{private,lock,state,cache,pid,ncalrpc,share}
    cat >"$d/smb.conf" <<EOF
[global]
    server role = standalone server
    disable netbios = yes
    smb ports = 445
    interfaces = $RIG_NET.1
    bind interfaces only = yes
    private dir = $d/private
    lock directory = $d/lock
    state directory = $d/state
    cache directory = $d/cache
    pid directory = $d/pid
    ncalrpc dir = $d/ncalrpc
    log file = $d/log.%m
    load printers = no
    printing = bsd
    printcap name = /dev/null
    map to guest = never
[game]
    path = $d/share
    read only = no
    force user = root
EOF
    printf '%s\n%s\n' "$RIG_PASSWORD" "$RIG_PASSWORD" | smbpasswd -c "$d/smb.conf" -s -a root >/dev/null
    rig_samba_start || return 1
    for n in 1 2 3 4; do
        local home="$RIG_TMP/home$n" mnt="$RIG_TMP/mnt$n"
        mkdir -p "$home/.smb" "$mnt"
        cat >"$home/.smb/smbnetfs.conf" <<EOF
auth "root" "$RIG_PASSWORD"
smb_query_browsers "false"
EOF
        chmod 600 "$home/.smb/smbnetfs.conf"
        rig_daemon "$RIG_TMP/smbnetfs$n.log" env HOME="$home" \
            nsenter --net=/run/netns/"$(rig_ns "p$n")" smbnetfs -f "$mnt"
        RIG_MOUNTS+=("$mnt")
        rig_wait 200 test -d "$mnt/$RIG_NET.1/game" ||
            { rig_log "smbnetfs on machine $n sees no share"; return 1; }
    done
}

# The server alone, started again after rig_samba_stop: the clients stay mounted.
rig_samba_start() {
    local d="$RIG_TMP/samba"
    rig_daemon "$d/smbd.out" nsenter --net=/run/netns/"$(rig_ns "$RIG_SERVER")" \
        smbd --foreground --no-process-group -s "$d/smb.conf"
    RIG_SMBD=${RIG_PIDS[-1]}
    rig_wait 100 rig_srv bash -c "echo >/dev/tcp/$RIG_NET.1/445" ||
        { rig_log "smbd does not listen"; return 1; }
}

# An outage: smbd and every process it started (some leave its group) end at once.
rig_samba_stop() {
    ip netns pids "$(rig_ns "$RIG_SERVER")" | xargs -r kill -9 2>/dev/null
    wait "$RIG_SMBD" 2>/dev/null || true
}

rig_sshfs() {
    local d="$RIG_TMP/ssh" n
    mkdir -p "$d/share" /run/sshd
    ssh-keygen -q -t ed25519 -N '' -f "$d/host" >/dev/null
    ssh-keygen -q -t ed25519 -N '' -f "$d/client" >/dev/null
    cp "$d/client.pub" "$d/authorized_keys"
    cat >"$d/sshd_config" <<EOF
ListenAddress $RIG_NET.1
HostKey $d/host
PidFile $d/sshd.pid
AuthorizedKeysFile $d/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
    rig_daemon "$d/sshd.log" nsenter --net=/run/netns/"$(rig_ns "$RIG_SERVER")" \
        /usr/sbin/sshd -D -e -f "$d/sshd_config"
    rig_wait 100 rig_srv bash -c "echo >/dev/tcp/$RIG_NET.1/22" ||
        { rig_log "sshd does not listen"; return 1; }
    for n in 1 2 3 4; do
        local mnt="$RIG_TMP/mnt$n"
        mkdir -p "$mnt"
        rig_daemon "$RIG_TMP/sshfs$n.log" nsenter --net=/run/netns/"$(rig_ns "p$n")" \
            sshfs -f "root@$RIG_NET.1:$d/share" "$mnt" \
            -o "IdentityFile=$d/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null"
        RIG_MOUNTS+=("$mnt")
        rig_wait 200 mountpoint -q "$mnt" || { rig_log "sshfs on machine $n"; return 1; }
    done
}

rig_syncthing() {
    local d="$RIG_TMP/st" n m ids=()
    for n in 1 2 3 4; do
        mkdir -p "$d/home$n" "$d/folder$n"
        syncthing generate --home="$d/home$n" >/dev/null 2>&1
        ids[n]=$(sed -n 's/.*<device id="\([A-Z0-9-]*\)".*/\1/p' "$d/home$n/config.xml" | head -1)
        [ -n "${ids[n]}" ] || { rig_log "no device id for machine $n"; return 1; }
    done
    for n in 1 2 3 4; do
        {
            echo '<configuration version="36">'
            echo "  <folder id=\"game\" label=\"game\" path=\"$d/folder$n\" type=\"sendreceive\""
            echo '   rescanIntervalS="10" fsWatcherEnabled="true" fsWatcherDelayS="1">'
            for m in 1 2 3 4; do
                echo "    <device id=\"${ids[m]}\"></device>"
            done
            echo '  </folder>'
            for m in 1 2 3 4; do
                # Only the higher-numbered machines are dialled: two that dial each other at
                # the same moment never connect.
                local addr=dynamic
                ((m > n)) && addr="tcp://$RIG_NET.1$m:22000"
                echo "  <device id=\"${ids[m]}\" name=\"p$m\" compression=\"never\">"
                echo "    <address>$addr</address>"
                echo '  </device>'
            done
            echo '  <gui enabled="false" tls="false"><address>127.0.0.1:8384</address></gui>'
            echo '  <options>'
            echo "    <listenAddress>tcp://$RIG_NET.1$n:22000</listenAddress>"
            echo '    <globalAnnounceEnabled>false</globalAnnounceEnabled>'
            echo '    <localAnnounceEnabled>false</localAnnounceEnabled>'
            echo '    <relaysEnabled>false</relaysEnabled>'
            echo '    <natEnabled>false</natEnabled>'
            echo '    <crashReportingEnabled>false</crashReportingEnabled>'
            echo '    <urAccepted>-1</urAccepted>'
            echo '    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>'
            echo '    <stunServer>127.0.0.1:9</stunServer>'
            echo '  </options>'
            echo '</configuration>'
        } >"$d/home$n/config.xml.new"
        # Keep the keys generate wrote; replace only the configuration.
        mv "$d/home$n/config.xml.new" "$d/home$n/config.xml"
        rig_daemon "$d/syncthing$n.log" env STNOUPGRADE=1 HOME="$d/home$n" \
            nsenter --net=/run/netns/"$(rig_ns "p$n")" \
            syncthing serve --home="$d/home$n" --no-browser --no-restart
    done
    # Connected when a file made on machine 1 has reached machine 4.
    date +%s%N >"$d/folder1/rig-probe"
    rig_wait 600 test -s "$d/folder4/rig-probe" ||
        { rig_log "syncthing did not connect within 60 s"; return 1; }
    for n in 1 2 3; do
        rig_wait 300 test -s "$d/folder$n/rig-probe" || return 1
    done
    rm -f "$d/folder1/rig-probe"
    rig_wait 300 bash -c "! ls $d/folder4/rig-probe"
}

rig_folder() {
    case "$RIG_KIND" in
    samba) echo "$RIG_TMP/mnt$1/$RIG_NET.1/game" ;;
    sshfs) echo "$RIG_TMP/mnt$1" ;;
    syncthing) echo "$RIG_TMP/st/folder$1" ;;
    local) echo "$RIG_TMP/local" ;;
    esac
}

# The whole rig for one kind of folder and one delay of every player's machine.
rig_up() {
    RIG_KIND=$1
    local delay=${2:-0} jitter=${3:-0}
    [ "$(id -u)" -eq 0 ] || { rig_log "run as root"; return 77; }
    RIG_TMP=$(mktemp -d /tmp/sabilot-rig.XXXXXX)
    trap rig_down EXIT
    trap 'exit 130' INT TERM
    rig_network "$delay" "$jitter" || return 1
    case "$RIG_KIND" in
    samba) rig_samba ;;
    sshfs) rig_sshfs ;;
    syncthing) rig_syncthing ;;
    local) mkdir -p "$RIG_TMP/local" ;;
    *) rig_log "unknown kind $RIG_KIND"; return 2 ;;
    esac
}
