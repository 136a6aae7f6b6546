# Links a file of the bottom floor against core's library twice: as it stands, which must link,
# and with a call into the runtime planted, which must compile and then fail to link on that
# call. Run by ctest: cmake -DMASKRUN_ROOT=... -DCORE_LIBRARY=... -DWORK=... -DCXX=...
# -DGENERATOR=... [-DLINK_FLAG=<the sanitizers' link flag of the build>] -P PlantedLink.cmake
foreach(var MASKRUN_ROOT CORE_LIBRARY WORK CXX GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PlantedLink.cmake needs -D${var}=...")
  endif()
endforeach()

function(configure_case name plant)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${MASKRUN_ROOT}/tests/link/planted -B ${dir} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DMASKRUN_ROOT=${MASKRUN_ROOT} -DCORE_LIBRARY=${CORE_LIBRARY}
      -DPLANT_UPWARD_CALL=${plant} -DLINK_FLAG=${LINK_FLAG}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the ${name} case failed:\n${out}")
  endif()
endfunction()

function(build_case name target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} --target ${target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# The control: the same file and link without the call links, so a failure below is the call's.
configure_case(control OFF)
build_case(control check rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bottom floor's file without the upward call does not link:\n${out}")
endif()

configure_case(planted ON)
build_case(planted planted rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the planted file does not compile (it must fail at the link):\n${out}")
endif()
build_case(planted check rc out)
if(rc EQUAL 0)
  message(FATAL_ERROR "a call from the bottom floor into the runtime linked against core alone")
endif()
if(NOT out MATCHES "undefined reference to [^\n]*engine::Runtime::ActiveOrNull")
  message(FATAL_ERROR "the planted link failed, but not on the upward call:\n${out}")
endif()
message(STATUS "the upward call was refused at the link:\n${out}")
