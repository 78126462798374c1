# Compilación cruzada para Windows de 64 bits con mingw-w64 (la variante posix de g++, la que
# trae std::thread). Sirve para Qt y las bibliotecas que arma scripts/qt-windows.sh y para el
# programa mismo:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
# Bibliotecas, cabeceras y paquetes de CMake se buscan solo en el prefijo de Windows y en el de
# mingw; los programas (moc, rcc, pkg-config...) son los del sistema.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NUVRA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUVRA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUVRA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${NUVRA_MINGW}-windres)

# El prefijo que llena scripts/qt-windows.sh: $NUVRA_QT_WINDOWS/prefijo, o el de la caché del
# usuario.
if(NOT NUVRA_PREFIJO_WINDOWS)
  if(DEFINED ENV{NUVRA_QT_WINDOWS})
    set(NUVRA_PREFIJO_WINDOWS "$ENV{NUVRA_QT_WINDOWS}/prefijo")
  else()
    set(NUVRA_PREFIJO_WINDOWS "$ENV{HOME}/.cache/nuvra-qt-windows/prefijo")
  endif()
endif()
# Las pruebas de compilación de CMake leen este archivo de nuevo, con el mismo prefijo.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUVRA_PREFIJO_WINDOWS)

set(CMAKE_FIND_ROOT_PATH ${NUVRA_PREFIJO_WINDOWS} /usr/${NUVRA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config del sistema, con los .pc del prefijo y ninguno de Linux.
set(ENV{PKG_CONFIG_LIBDIR} "${NUVRA_PREFIJO_WINDOWS}/lib/pkgconfig:/usr/${NUVRA_MINGW}/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# Las herramientas de Qt (moc, rcc, uic) son las de Linux, de la misma versión.
set(QT_HOST_PATH /usr CACHE PATH "Qt de Linux cuyas herramientas usa la compilación para Windows")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Archivos de CMake de ese Qt")
