// SPDX-License-Identifier: MIT
// Settings the tables of this binary remember go to a folder of the run's own, never to the
// user's, and every run starts from none, whatever ran before or runs beside it.
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sabilot::test {
namespace {

class PrivateSettings final : public testing::Environment {
public:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_dir->path());
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

[[maybe_unused]] testing::Environment* const privateSettings =
    testing::AddGlobalTestEnvironment(new PrivateSettings);

} // namespace
} // namespace sabilot::test
