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
