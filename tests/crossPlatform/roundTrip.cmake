# Writes the store vectors into a fresh FOLDER with PROGRAM and checks them with
# the same program: cmake -DPROGRAM=... -DFOLDER=... -P roundTrip.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
foreach(command write check)
  execute_process(COMMAND ${PROGRAM} ${command} ${FOLDER} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "storeVectors ${command} failed (${result})")
  endif()
endforeach()
