#pragma once
// When the program was built, "2025-06-18 02:11:29 +0000": a source generated at build time
// holds it, so that only that one object changes with it.
const char *buildStamp();
