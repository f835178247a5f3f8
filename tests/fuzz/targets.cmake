# The fuzz targets: the whole command line, one per record printer, and
# kelvorn-export reading kelvorn's output.
set(KELVORN_FUZZ_RECORDS state_summary line_detail err_history
    delt_actpsd delt_actatp delt_hlinscale delt_hlin delt_qln delt_snr delt_bits delt_gains delt_state
    version_record driver_version)
set(KELVORN_FUZZ_TARGETS fuzz_command_line)
foreach(record ${KELVORN_FUZZ_RECORDS})
  list(APPEND KELVORN_FUZZ_TARGETS fuzz_record_${record})
endforeach()
list(APPEND KELVORN_FUZZ_TARGETS fuzz_export)

# Each fuzz target of the fuzz build in `dir` over its seed corpus for a few
# seconds, so that a regression shows in every run of the tests. The fuzz
# build registers its own; the host build those of the one it names.
function(kelvorn_add_fuzz_runs dir)
  foreach(target ${KELVORN_FUZZ_TARGETS})
    set(work ${CMAKE_BINARY_DIR}/fuzz-runs/${target})
    add_test(NAME ${target}
      COMMAND sh -c "rm -rf '${work}' && '${PROJECT_SOURCE_DIR}/tests/fuzz/run-target' '${dir}/${target}' 5 '${work}'")
  endforeach()
endfunction()
