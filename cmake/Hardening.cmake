# The hardening Debian builds its packages with, in the optimized build types: position-independent
# programs, checked buffer functions (_FORTIFY_SOURCE needs optimization), a stack protector, and
# relocations resolved at start and then made read-only. The sanitizers check memory themselves
# and miss what the fortified functions take from them, so their builds go without.
# -fPIE everywhere rather than CMake's position-independent code, which compiles libraries with
# -fPIC: they all go into programs, and the tests' precompiled headers need one flag for all.
add_compile_options(-fPIE)
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")

if(NOT POCKETEYE_SANITIZE AND NOT POCKETEYE_TSAN AND NOT POCKETEYE_FUZZ)
  set(optimized "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_definitions("$<${optimized}:_FORTIFY_SOURCE=2>")
  add_compile_options("$<${optimized}:-fstack-protector-strong>")
  add_link_options("$<${optimized}:LINKER:-z,relro,-z,now>")
  unset(optimized)
endif()
