# The floors of the build, from the bottom. Each floor is one static library that links only the
# floors it names below it, so that a call from a floor into one above it (or beside it) has
# nothing to resolve against and fails to link (the floor checks below make sure of that for
# every object of every floor). docs/architecture.md draws them; tests/engine/EngineLayersTest
# holds the includes of each engine folder to the same table.
#
# An engine floor is the folder engine/<name>; `engine` is the top of engine/ (the registration
# of every engine type), `framework` and `game` are those folders. Desktop, browser and fuzz
# builds all make their libraries here, with the settings of their own `base` target.
set(MASKRUN_FLOORS
  core input platform runtime scene debug physics tween services audio render anim ui
  engine framework game)
set(MASKRUN_FLOOR_USES_core "")
set(MASKRUN_FLOOR_USES_input core)
set(MASKRUN_FLOOR_USES_platform core input)
set(MASKRUN_FLOOR_USES_runtime core input platform)
set(MASKRUN_FLOOR_USES_scene core runtime)
set(MASKRUN_FLOOR_USES_debug core runtime)
set(MASKRUN_FLOOR_USES_physics core debug runtime)
set(MASKRUN_FLOOR_USES_tween core physics runtime)
set(MASKRUN_FLOOR_USES_services core platform runtime scene)
set(MASKRUN_FLOOR_USES_audio core platform runtime)
set(MASKRUN_FLOOR_USES_render core debug platform runtime)
set(MASKRUN_FLOOR_USES_anim core render runtime scene)
set(MASKRUN_FLOOR_USES_ui core input physics platform render runtime scene services tween)
set(MASKRUN_FLOOR_USES_engine anim audio physics render tween ui)
set(MASKRUN_FLOOR_USES_framework engine)
set(MASKRUN_FLOOR_USES_game framework)

# The library of a floor: maskrun_engine_<name> for an engine folder, else maskrun_<name>.
function(maskrun_floor_target floor out)
  if(floor STREQUAL "engine" OR floor STREQUAL "framework" OR floor STREQUAL "game")
    set(${out} maskrun_${floor} PARENT_SCOPE)
  else()
    set(${out} maskrun_engine_${floor} PARENT_SCOPE)
  endif()
endfunction()

# maskrun_add_floors(ROOT <source tree> BASE <interface target> [WEB])
# Makes every floor's library. Each links BASE (include folders, definitions, options) and the
# floors it uses. A platform file X.cpp with a browser counterpart XWeb.cpp is replaced by it in
# the WEB build; elsewhere the XWeb.cpp files are left out.
function(maskrun_add_floors)
  cmake_parse_arguments(ARG "WEB" "ROOT;BASE" "" ${ARGN})
  foreach(floor ${MASKRUN_FLOORS})
    if(floor STREQUAL "engine")
      file(GLOB sources CONFIGURE_DEPENDS ${ARG_ROOT}/engine/*.cpp)
    elseif(floor STREQUAL "framework" OR floor STREQUAL "game")
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_ROOT}/${floor}/*.cpp)
    else()
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_ROOT}/engine/${floor}/*.cpp)
    endif()
    if(ARG_WEB)
      foreach(src ${sources})
        if(src MATCHES "Web\\.cpp$")
          string(REGEX REPLACE "Web\\.cpp$" ".cpp" desktop ${src})
          list(REMOVE_ITEM sources ${desktop})
        endif()
      endforeach()
    else()
      list(FILTER sources EXCLUDE REGEX "Web\\.cpp$")
    endif()
    maskrun_floor_target(${floor} target)
    # A floor of headers alone (debug) is an interface library: it has nothing to link, but
    # it still brings the floors it uses.
    if(sources)
      add_library(${target} STATIC ${sources})
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_link_libraries(${target} ${scope} ${ARG_BASE})
    foreach(used ${MASKRUN_FLOOR_USES_${floor}})
      maskrun_floor_target(${used} usedTarget)
      target_link_libraries(${target} ${scope} ${usedTarget})
    endforeach()
  endforeach()
endfunction()

# maskrun_add_floor_checks(MAIN <source with an empty main>)
# One program per floor that takes in every object of the floor's library and links only the
# floors it uses: an object that calls into a floor above (or beside) it leaves a symbol that
# nothing resolves, and the build stops there. The programs are linked, never run.
function(maskrun_add_floor_checks)
  cmake_parse_arguments(ARG "" "MAIN" "" ${ARGN})
  foreach(floor ${MASKRUN_FLOORS})
    maskrun_floor_target(${floor} target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    add_executable(floorcheck_${floor} ${ARG_MAIN})
    target_link_libraries(floorcheck_${floor} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    foreach(used ${MASKRUN_FLOOR_USES_${floor}})
      maskrun_floor_target(${used} usedTarget)
      target_link_libraries(floorcheck_${floor} PRIVATE ${usedTarget})
    endforeach()
    # Only whether it links matters: no debug information to write.
    target_link_options(floorcheck_${floor} PRIVATE -s)
    set_target_properties(floorcheck_${floor} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floorcheck)
  endforeach()
endfunction()

# maskrun_link_system_libraries()
# The system's libraries each floor calls, on the desktop and in the fuzz build (the caller has
# found SQLite3, Bullet, OpenAL, GL ES and SDL2's headers). The browser build links its own.
function(maskrun_link_system_libraries)
  target_link_libraries(maskrun_engine_platform PUBLIC SQLite::SQLite3 PkgConfig::GLES
    ${CMAKE_DL_LIBS})
  target_link_libraries(maskrun_engine_services PUBLIC SQLite::SQLite3)
  target_link_libraries(maskrun_engine_physics PUBLIC PkgConfig::BULLET)
  target_link_libraries(maskrun_engine_audio PUBLIC PkgConfig::OPENAL)
  target_link_libraries(maskrun_engine_render PUBLIC PkgConfig::GLES)
  # SDL2 is opened by the window when the first one is made (engine/platform/Window.cpp), so
  # only its headers are used: a run that opens no window never loads it.
  target_include_directories(maskrun_engine_platform SYSTEM PRIVATE ${SDL2_INCLUDE_DIRS})
  target_compile_options(maskrun_engine_platform PRIVATE ${SDL2_CFLAGS_OTHER})
endfunction()
