/*
 * Checks the reading and writing of a configuration file in INI form against its exact text.
 * Lookups go through IniFile or through an IniSection read once, and both must answer alike; a
 * missing file, section or key gives the caller's default. Writes must leave comments, order and
 * other lines alone, so the tests compare the whole content, and a write that cannot be done
 * throws VlError.
 */
#include "platform/ini_file.h"
#include "platform/vl_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialized from dir, so it has to stay below it. The file does not exist until a test
    // writes it.
    QString path = dir.filePath(QStringLiteral("vl.cfg"));

    void writeFile(const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray fileContent() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, LookupIgnoresCaseTrimsAndFallsBackToDefaults)
{
    // The text mixes LF and CR LF line ends, blanks around names and values, and a second [Data]
    // section whose name differs from the first in case. That second section is ignored: its
    // UseScanDPI=0 must not be seen.
    writeFile("; settings\n"
              "[FuneralHome]\n"
              "  Name =  Smith & Sons  \n"
              "Address=\n"
              "[data]\r\n"
              "Dir=/srv/tributes\n"
              "Start = 0\n"
              "CheckInterval=5 min\n"
              "LaunchAgent=2\n"
              "Password=one\rQUIT\n"
              ";ScanDPI=300\n"
              "[Data]\n"
              "UseScanDPI=0\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("funeralhome"), QStringLiteral("NAME")), QStringLiteral("Smith & Sons"));
    EXPECT_EQ(ini.readString(QStringLiteral("FuneralHome"), QStringLiteral("Address"), QStringLiteral("x")), QString())
        << "a present empty value is not the default";
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("dir")), QStringLiteral("/srv/tributes"));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Data"), QStringLiteral("Start"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Data"), QStringLiteral("LaunchAgent"), false)) << "any non-zero is true";
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Password")), QStringLiteral("one QUIT"))
        << "a stray carriage return never makes a value two lines";
    // "5 min" is not read as 5: the text after the digits makes the whole value invalid, and the
    // default 10 is returned.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 10), 10) << "not a decimal";
    EXPECT_EQ(ini.readInteger(QStringLiteral("Data"), QStringLiteral("ScanDPI"), 200), 200) << "a comment is no key";
    EXPECT_TRUE(ini.readBool(QStringLiteral("Data"), QStringLiteral("UseScanDPI"), true)) << "the first section counts";
    EXPECT_EQ(ini.readString(QStringLiteral("Burn"), QStringLiteral("App"), QStringLiteral("none")), QStringLiteral("none"));

    const IniSection data = ini.readSection(QStringLiteral("DATA"));  // one read, the same rules
    EXPECT_EQ(data.readString(QStringLiteral("dir")), QStringLiteral("/srv/tributes"));
    EXPECT_EQ(data.readString(QStringLiteral("Password")), QStringLiteral("one QUIT"));
    EXPECT_EQ(data.readString(QStringLiteral("UseScanDPI"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(data.readString(QStringLiteral("ScanDPI"), QStringLiteral("x")), QStringLiteral("x"));

    const IniFile missing(dir.filePath(QStringLiteral("absent.cfg")));
    EXPECT_EQ(missing.readInteger(QStringLiteral("Scan"), QStringLiteral("ScanDPI"), 200), 200);
    EXPECT_EQ(missing.readString(QStringLiteral("Scan"), QStringLiteral("App")), QString());
}

TEST_F(IniFileTest, WritesChangeOneLineAndKeepTheRest)
{
    writeFile("; kept comment\n"
              "[Data]\n"
              "Dir=/old\n"
              "Start=1\n"
              "\n"
              "[Scan]\n"
              "App=Flatbed\n");
    IniFile ini(path);
    // The section is found in either case and its header stays [Data], but the key's line is
    // rewritten with the caller's spelling, DIR.
    ini.writeString(QStringLiteral("data"), QStringLiteral("DIR"), QStringLiteral("/new path"));
    // A new key goes after the last line of its section, before the blank line that parts it from
    // [Scan].
    ini.writeInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), -5);
    // A missing section is appended at the end, after a blank line. The next write still lands in
    // [Scan], above it.
    ini.writeBool(QStringLiteral("Burn"), QStringLiteral("Enabled"), false);
    ini.writeBool(QStringLiteral("Scan"), QStringLiteral("UseScanDPI"), true);

    EXPECT_EQ(fileContent(), QByteArray("; kept comment\n"
                                        "[Data]\n"
                                        "DIR=/new path\n"
                                        "Start=1\n"
                                        "CheckInterval=-5\n"
                                        "\n"
                                        "[Scan]\n"
                                        "App=Flatbed\n"
                                        "UseScanDPI=1\n"
                                        "\n"
                                        "[Burn]\n"
                                        "Enabled=0\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Data"), QStringLiteral("CheckInterval"), 1), -5);
    EXPECT_FALSE(ini.readBool(QStringLiteral("Burn"), QStringLiteral("Enabled"), true));
}

TEST_F(IniFileTest, WritingIntoAMissingFileCreatesIt)
{
    IniFile ini(path);
    // The line break becomes a blank; if kept, it would turn the rest of the value into a line of
    // its own.
    ini.writeString(QStringLiteral("Burn"), QStringLiteral("App"), QStringLiteral("two\nlines"));
    EXPECT_EQ(fileContent(), QByteArray("[Burn]\nApp=two lines\n"));

    // A missing file is created, but its missing folders are not.
    IniFile nowhere(dir.filePath(QStringLiteral("no/such/folder/vl.cfg")));
    EXPECT_THROW(nowhere.writeBool(QStringLiteral("Data"), QStringLiteral("Start"), true), VlError);
}

} // namespace
} // namespace vl
