# Read by ctest: one test for each scenario here, run headless by pocketsim (POCKETSIM, SCENARIOS
# and WORKING come from the build's scenario_tests.cmake).
file(GLOB scenarios ${SCENARIOS}/*.sim)
foreach(scenario ${scenarios})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(scenario.${name} ${POCKETSIM} --script ${scenario})
  set_tests_properties(scenario.${name} PROPERTIES
    LABELS "scenario" TIMEOUT 300 WORKING_DIRECTORY ${WORKING})
endforeach()
