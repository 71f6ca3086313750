# Per-target warnings and sanitizer options.

set(KYR5_SANITIZE_FLAGS "")
if(KYR5_SANITIZE STREQUAL "address")
  set(KYR5_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                          -fno-omit-frame-pointer)
elseif(KYR5_SANITIZE STREQUAL "thread")
  set(KYR5_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT KYR5_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KYR5_SANITIZE must be empty, address or thread")
endif()
if(KYR5_BUILD_FUZZ)
  # Every object is instrumented for coverage; the fuzz targets add the libFuzzer main.
  list(APPEND KYR5_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined)
endif()
if(KYR5_SANITIZE_FLAGS)
  add_compile_options(${KYR5_SANITIZE_FLAGS})
  add_link_options(${KYR5_SANITIZE_FLAGS})
endif()

function(kyr5_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter)
  if(KYR5_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kyr5_core_library(NAME SOURCES a.cpp ... [DEPENDS lib ...]): one folder's part of kyr5core.
function(kyr5_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  kyr5_target_options(${name})
  target_link_libraries(kyr5core INTERFACE ${name})
endfunction()

# kyr5_gui_library(NAME SOURCES a.cpp ... [DEPENDS lib ...]): one qt/ room, built with moc.
function(kyr5_gui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} Qt6::Core Qt6::Gui Qt6::Widgets
                        Qt6::Charts)
  kyr5_target_options(${name})
  target_link_libraries(kyr5gui INTERFACE ${name})
endfunction()
