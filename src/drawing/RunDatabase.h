#pragma once

namespace lorvane {

class Database;
class Project;

// The database of the project a preview, print or image run draws from;
// throws AppError 91 ("Object variable or With block variable not set")
// while the project has none.
Database& runDatabase(Project* project);
Database& runDatabase(Project& project);

}  // namespace lorvane
