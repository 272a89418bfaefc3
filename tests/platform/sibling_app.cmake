# The other tab's sibling-app banner on the desktop, both ways: with the
# sibling app's stand-in installed in the game's data folder by
# scripts/sibling-app, the tap opens its scheme; without it, the promotion
# server's redirect page. Headless runs log what they open.
#   cmake -DHEARTLINE=exe -DSOURCE=dir -DWORK=dir -P sibling_app.cmake
set(ENV{TZ} UTC)
function(tap_banner name install expected unexpected)
  set(work ${WORK}/${name})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/data)
  if(install)
    execute_process(COMMAND bash ${SOURCE}/scripts/sibling-app install --data-dir ${work}/data
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}: scripts/sibling-app install exited with ${status}")
    endif()
  endif()
  execute_process(COMMAND ${HEARTLINE} --headless --script ${SOURCE}/tests/platform/sibling_banner.script
                          --data-dir ${work}/data --seed 1 --clock-start 1798794000
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(log "${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: heartline exited with ${status}\n${log}")
  endif()
  string(FIND "${log}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name}: the log does not say \"${expected}\"\n${log}")
  endif()
  string(FIND "${log}" "${unexpected}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${name}: the log says \"${unexpected}\"")
  endif()
endfunction()

tap_banner(installed ON "Device: would open velmorandi://" "/r/velmor/a/")
tap_banner(not_installed OFF "Device: would open https://127.0.0.1:8081/r/velmor/a/" "would open velmorandi")
