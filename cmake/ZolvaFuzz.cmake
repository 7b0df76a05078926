# Instrumentation for the fuzzing tree: coverage for libFuzzer in every library, and the address
# and undefined-behaviour sanitizers, so that a fault stops the run at the input that caused it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZOLVA_FUZZ needs clang with libFuzzer: CC=clang-19 CXX=clang++-19")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
# The harnesses link the libraries' dependencies but call into few of them.
add_link_options(-fsanitize=address,undefined LINKER:--as-needed)

# zolva_fuzzer(<name> <library> ...): the harness <name>_fuzz.cpp, linked with libFuzzer.
function(zolva_fuzzer name)
  add_executable(${name}_fuzz ${name}_fuzz.cpp)
  target_link_libraries(${name}_fuzz PRIVATE ${ARGN})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
endfunction()
