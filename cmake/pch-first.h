// Empty: named first when clang makes a precompiled header, so that clang
// does not take the previous build of that header in its place.
