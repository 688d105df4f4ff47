# The Windows program's compilers: winelib's wrappers around the system gcc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_RC_COMPILER wrc)
# CMake's compiler probe cannot read wineg++'s output (a launcher script beside the code in a .so).
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
set(CMAKE_SIZEOF_VOID_P 8)
