# El programa para Windows: las mismas búsquedas que cmake/mingw-w64.cmake (el prefijo de Qt y
# las bibliotecas para Windows), pero compilado con clang 16, como en Linux: g++ 12 falla con los
# temporales de una espera de corrutina. La biblioteca de C++ es la de mingw-w64 (libstdc++, la
# misma con que se compiló Qt), así que las dos partes se enlazan entre sí.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-clang.cmake ...
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${NUVRA_MINGW})
set(CMAKE_CXX_COMPILER_TARGET ${NUVRA_MINGW})

# clang no halla por su cuenta la instalación de gcc de mingw-w64 (la variante posix): sus
# cabeceras de C++ y sus bibliotecas (libstdc++, libgcc) van a mano.
execute_process(COMMAND ${NUVRA_MINGW}-g++-posix -print-libgcc-file-name OUTPUT_VARIABLE _libgcc
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(NUVRA_GCC_MINGW "${_libgcc}" DIRECTORY)
set(_cxx "${NUVRA_GCC_MINGW}/include/c++")
# Las variables de hilo como las de g++ en mingw (emuladas): libstdc++ guarda así las de
# std::call_once, y sus cabeceras las nombran desde el código del programa.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${_cxx} -isystem ${_cxx}/${NUVRA_MINGW} -isystem ${_cxx}/backward -femulated-tls")
foreach(tipo EXE SHARED MODULE)
  set(CMAKE_${tipo}_LINKER_FLAGS_INIT "-L${NUVRA_GCC_MINGW}")
endforeach()

# El enlazador de LLVM 16: el de omisión de Debian 12 es lld 14, que no entiende las directivas
# -exclude-symbols que clang 16 escribe en los objetos para Windows.
foreach(tipo EXE SHARED MODULE)
  string(APPEND CMAKE_${tipo}_LINKER_FLAGS_INIT " --ld-path=/usr/lib/llvm-16/bin/ld.lld")
endforeach()
