# A power cut between two runs: cmake -DHEARTLINE=exe -DDIR=scripts -DWORK=dir -P run.cmake
# The first run plays the onboarding; then settings.xml is emptied as a cut
# can leave it; the second run must find the player's save.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(ENV{TZ} UTC)
function(play script)
  execute_process(COMMAND ${HEARTLINE} --headless --script ${DIR}/${script} --data-dir ${WORK}/data --seed 1
                          --clock-start 1798794000
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${script}: heartline exited with ${status}")
  endif()
endfunction()
play(1_onboarding.script)
if(NOT EXISTS ${WORK}/data/settings.xml.bak)
  message(FATAL_ERROR "the first run left no backup of its save")
endif()
file(WRITE ${WORK}/data/settings.xml "")
play(2_after_the_cut.script)
if(NOT EXISTS ${WORK}/power_cut_restored.png)
  message(FATAL_ERROR "the second run wrote no picture")
endif()
