# Writes the schema's SQL files into a header, so the server carries its own migrations.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P EmbedMigrations.cmake
file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.sql)
list(SORT files)
set(body "// Generated from src/server/migrations; do not edit.\n#pragma once\n\nnamespace hexpeg::server {\n\nstruct MigrationFile {\n    const char* name;\n    const char* sql;\n};\n\ninline constexpr MigrationFile kMigrationFiles[] = {\n")
foreach(f ${files})
  file(READ ${SOURCE_DIR}/${f} sql)
  string(APPEND body "    {\"${f}\", R\"hexpegsql(${sql})hexpegsql\"},\n")
endforeach()
string(APPEND body "};\n\n}  // namespace hexpeg::server\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
