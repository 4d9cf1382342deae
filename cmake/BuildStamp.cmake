# Writes the source that holds the build stamp: cmake -DOUTPUT=<file.cpp> -P BuildStamp.cmake.
# Run at build time (CMakeLists.txt says when); string(TIMESTAMP) honours SOURCE_DATE_EPOCH.
string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S +0000" UTC)
set(text "// Generated at build time by cmake/BuildStamp.cmake.\n#include \"app/buildstamp.h\"\n\nconst char *buildStamp()\n{\n    return \"${stamp}\";\n}\n")
# Written only when it changes, so that nothing is compiled again when the stamp is the same.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
