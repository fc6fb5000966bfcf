# Helpers that keep every module's CMakeLists.txt to a line or two.
#
#   snip_module(<layer> <name> [STANDALONE] [DEPS targets...] [LIBS targets...])
#     A static library <layer>_<name> from every .cpp under <layer>/<name>/,
#     except in subfolders that are modules of their own (have a
#     CMakeLists.txt). DEPS and LIBS are linked publicly. The layer's
#     aggregate target (`engine` or `game`) links every module of the layer
#     but the STANDALONE ones (samples and test helpers), which their users
#     link by name.
#
#   snip_test(<name> [LIBS targets...] [LABELS ...])
#     A GoogleTest executable test_<name> from every .cpp in the current
#     directory, its cases registered with CTest.

function(snip_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
      -Wno-missing-field-initializers)
    if(SNIP_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

function(snip_module layer name)
  cmake_parse_arguments(M "STANDALONE" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n ${nested})
    get_filename_component(d ${n} DIRECTORY)
    set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
    string(LENGTH "${prefix}" length)
    foreach(s ${sources})
      string(SUBSTRING "${s}" 0 ${length} head)
      if(head STREQUAL prefix)
        list(REMOVE_ITEM sources ${s})
      endif()
    endforeach()
  endforeach()
  set(target ${layer}_${name})
  string(REPLACE "/" "_" target ${target})
  if(NOT sources)
    # A module with headers only (or one just begun).
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS} ${M_LIBS})
  else()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS} ${M_LIBS})
    snip_warnings(${target})
  endif()
  if(NOT M_STANDALONE)
    set_property(GLOBAL APPEND PROPERTY SNIP_${layer}_MODULES ${target})
  endif()
endfunction()

function(snip_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  snip_warnings(test_${name})
  include(GoogleTest)
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Applies the sanitizer choice to everything defined after it.
if(SNIP_SANITIZE)
  add_compile_options(-fsanitize=${SNIP_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SNIP_SANITIZE})
endif()

# Adds every subdirectory of the current directory that has a CMakeLists.txt,
# in name order.
function(snip_add_subdirectories)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

function(snip_layer layer)
  get_property(mods GLOBAL PROPERTY SNIP_${layer}_MODULES)
  add_library(${layer} INTERFACE)
  target_link_libraries(${layer} INTERFACE ${mods})
endfunction()
