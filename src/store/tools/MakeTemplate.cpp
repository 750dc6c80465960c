// Build step: writes the template database that every new project is copied
// from, so the file is made from the same table definitions as the program.
#include <QString>
#include <cstdio>

#include "platform/AppError.h"
#include "store/ProjectSchema.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <template file>\n", argv[0]);
    return 2;
  }
  try {
    lorvane::WriteTemplateDatabase(QString::fromLocal8Bit(argv[1]));
  } catch (const lorvane::AppError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    return 1;
  }
  return 0;
}
