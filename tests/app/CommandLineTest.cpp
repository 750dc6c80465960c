/*
 * Tests parseCommandLine on argument lists that begin with the program's path. The checks cover
 * which project the list names, whether -X or -x keeps the working copy, and which platform and
 * display values are picked out while the toolkit's other options are passed over. Bad input must
 * give exit code 2, an answer made of the reason followed by the usage lines, and no project. Help
 * and version requests answer with exit code 0.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "web/AboutDialog.h"

namespace lorvane {
namespace {

TEST(CommandLine, NamesTheProjectOrKeepsTheWorkingCopy) {
  struct Case {
    QStringList arguments;  // after the program's path
    const char* project;
    bool keepWorkingCopy;
    // The window system options the display check reads.
    const char* platform = "";
    const char* display = "";
  };
  // platform and display default to empty, so most rows give only the arguments, project and flag.
  // Both the spaced form and the '=' form are covered: '-platform=wayland;xcb' yields the platform
  // 'wayland;xcb'.
  const Case cases[] = {
      {{}, "", false},
      {{"/home/ann/labels/shelf.tri"}, "/home/ann/labels/shelf.tri", false},
      {{"/home/ann/my labels/shelf edge.tri"}, "/home/ann/my labels/shelf edge.tri", false},
      {{"-X"}, "", true},
      {{"-x"}, "", true},
      {{"-X", "/tmp/a.tri"}, "/tmp/a.tri", true},
      {{"/tmp/a.tri", "-x"}, "/tmp/a.tri", true},
      {{"--", "-odd name.tri"}, "-odd name.tri", false},
      // The toolkit's own options, which it reads itself, are passed over.
      {{"-platform", "offscreen", "/tmp/a.tri"}, "/tmp/a.tri", false, "offscreen"},
      {{"--platform", "xcb", "-style", "Fusion", "-reverse", "-X"}, "", true, "xcb"},
      {{"-display", ":3", "-qwindowgeometry", "640x480", "/tmp/b.tri"}, "/tmp/b.tri", false, "", ":3"},
      {{"-platform=wayland;xcb", "-display=:4"}, "", false, "wayland;xcb", ":4"},
      {{"-platformtheme=gtk3"}, "", false},
  };
  for (const Case& c : cases) {
    // The path goes in front, as in a real argument list. An empty answer means the line parsed
    // without any message or usage text.
    const CommandLine line = parseCommandLine(QStringList{"/usr/bin/lorvane"} + c.arguments);
    EXPECT_EQ(line.answer, "") << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.project, c.project) << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.keepWorkingCopy, c.keepWorkingCopy) << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.platform, c.platform) << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.display, c.display) << c.arguments.join('|').toStdString();
  }
}

TEST(CommandLine, UsageErrorsSayWhyShowTheUsageAndEndWithTwo) {
  struct Case {
    QStringList arguments;
    const char* reason;
  };
  // An unknown option, more than one project name or an empty name is an error even when a valid
  // project follows. The count in the message matches the number of names, so three names give
  // 'not 3'.
  const Case cases[] = {
      {{"--print-all"}, "Unknown option 'print-all'."},
      {{"-bogus", "/tmp/a.tri"}, "Unknown option 'bogus'."},
      // A path with blanks reaches us in pieces when it is not quoted: two
      // names are never taken for one.
      {{"/home/ann/my", "labels/shelf.tri"}, "One project file at a time, not 2: '/home/ann/my', 'labels/shelf.tri'."},
      {{"-X", "a.tri", "b.tri", "c.tri"}, "One project file at a time, not 3: 'a.tri', 'b.tri', 'c.tri'."},
      {{""}, "The project file name is empty."},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(QStringList{"/opt/x/lorvane"} + c.arguments);
    EXPECT_EQ(line.exitCode, 2) << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.answer, QString(c.reason) +
                               "\nUsage: lorvane [options] [project]\nTry 'lorvane --help' for more information.\n");
    EXPECT_EQ(line.project, "");
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndEnd) {
  // Help is answered even when a project name comes before the option, so asking for help wins
  // over opening a file.
  for (const char* option : {"--help", "-h", "-help", "-?"}) {
    const CommandLine line = parseCommandLine({"/usr/bin/lorvane", "some.tri", option});
    EXPECT_EQ(line.exitCode, 0);
    EXPECT_TRUE(line.answer.startsWith("Usage: lorvane [options] [project]\n")) << line.answer.toStdString();
    EXPECT_TRUE(line.answer.contains("--version")) << option;
    EXPECT_TRUE(line.answer.contains("The project file (.tri) to open.")) << option;
  }
  for (const char* option : {"--version", "-v"}) {
    const CommandLine line = parseCommandLine({"lorvane", option});
    EXPECT_EQ(line.exitCode, 0);
    EXPECT_EQ(line.answer, "Lorvane 3.1.0\n");
  }
  // The about box gives the same version as --version (and the package).
  EXPECT_EQ(AboutDialog::versionLine(), "Lorvane (Version : 3.1.0)");
}

}  // namespace
}  // namespace lorvane
