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

# Layers. Every folder of src/ builds one library named after it (Device/Service builds
# kyr5_service, a qt/ room the library of its feature with _qt: kyr5_device_qt). A library sees, as headers, only its own folder and the folders of the
# libraries it links, directly or through them: its include directory is a view under
# build/layers/ with links to exactly those headers, so an include of a folder above it does
# not compile. Folders are added lowest first (src/CMakeLists.txt), so the libraries a folder
# links already exist.

# kyr5_library_name(OUT folder): kyr5_ and the folder's name in lower case; a qt/ room takes
# its feature's name with _qt.
function(kyr5_library_name out folder)
  get_filename_component(leaf ${folder} NAME)
  if(leaf STREQUAL "qt")
    get_filename_component(feature ${folder} DIRECTORY)
    get_filename_component(leaf ${feature} NAME)
    set(leaf "${leaf}_qt")
  endif()
  string(TOLOWER "kyr5_${leaf}" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# kyr5_layer_view(TARGET DEPENDS...): gives TARGET, a library or program of the current
# folder, its include view: the folder's headers and those of what it links.
function(kyr5_layer_view target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_target_property(type ${target} TYPE)
  kyr5_library_name(expected ${folder})
  if(NOT type STREQUAL "EXECUTABLE" AND NOT target STREQUAL expected)
    message(FATAL_ERROR "The library of src/${folder} is named ${expected}, not ${target}")
  endif()
  set(folders ${folder})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(seen ${dep} KYR5_VISIBLE_FOLDERS)
      if(seen)
        list(APPEND folders ${seen})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_target_properties(${target} PROPERTIES KYR5_VISIBLE_FOLDERS "${folders}")

  set(view ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${view})
  foreach(f IN LISTS folders)
    # CONFIGURE_DEPENDS: a header added to the folder re-runs the configuration.
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/${f}
         ${PROJECT_SOURCE_DIR}/src/${f}/*.h)
    file(MAKE_DIRECTORY ${view}/${f})
    foreach(h IN LISTS headers)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${f}/${h} ${view}/${f}/${h} SYMBOLIC)
    endforeach()
  endforeach()
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()

# kyr5_core_library(NAME SOURCES a.cpp ... [DEPENDS lib ...]): one folder's part of kyr5core.
function(kyr5_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  kyr5_layer_view(${name} ${ARG_DEPENDS})
  kyr5_target_options(${name})
  target_link_libraries(kyr5core INTERFACE ${name})
endfunction()

# kyr5_gui_library(NAME SOURCES a.cpp ... [DEPENDS lib ...]): one qt/ room, built with moc.
function(kyr5_gui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} Qt6::Core Qt6::Gui Qt6::Widgets
                        Qt6::Charts)
  kyr5_layer_view(${name} ${ARG_DEPENDS})
  kyr5_target_options(${name})
  target_link_libraries(kyr5gui INTERFACE ${name})
endfunction()
