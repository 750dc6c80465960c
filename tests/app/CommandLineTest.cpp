#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

TEST(CommandLine, NamesTheProjectOrKeepsTheWorkingCopy) {
  struct Case {
    QStringList arguments;  // after the program's path
    const char* project;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/home/ann/labels/shelf.tri"}, "/home/ann/labels/shelf.tri"},
      {{"/home/ann/my labels/shelf edge.tri"}, "/home/ann/my labels/shelf edge.tri"},
      // An unquoted path reaches us in pieces; joined, it names the file again.
      {{"/home/ann/my", "labels/shelf.tri"}, "/home/ann/my labels/shelf.tri"},
      {{"-X"}, "-X"},
      {{"-x"}, "-X"},
      {{"--", "-odd name.tri"}, "-odd name.tri"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(QStringList{"/usr/bin/lorvane"} + c.arguments);
    EXPECT_EQ(line.answer, "") << c.arguments.join('|').toStdString();
    EXPECT_EQ(line.project, c.project) << c.arguments.join('|').toStdString();
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndEnd) {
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
}

TEST(CommandLine, AnUnknownOptionIsAUsageError) {
  const CommandLine line = parseCommandLine({"/opt/x/lorvane", "--print-all"});
  EXPECT_EQ(line.exitCode, 2);
  EXPECT_EQ(line.answer, "Unknown option 'print-all'.\nTry 'lorvane --help' for more information.\n");
  EXPECT_EQ(line.project, "");
}

}  // namespace
}  // namespace lorvane
