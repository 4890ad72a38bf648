#!/bin/bash
# SPDX-License-Identifier: MIT
# What the whole share rig needs, from Debian's archive (run as root). CI runs only its Samba
# cases, whose packages scripts/deps.sh test installs.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# Installing a server must not start it on the machine itself: the rig starts its own.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
apt-get install -y --no-install-recommends \
    samba smbnetfs sshfs openssh-server openssh-client syncthing vde2 fuse3 \
    iproute2 iputils-ping strace python3 procps
