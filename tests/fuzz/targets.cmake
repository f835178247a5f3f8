# The fuzz targets: the whole command line, and one per record printer.
set(KELVORN_FUZZ_RECORDS state_summary line_detail err_history)
set(KELVORN_FUZZ_TARGETS fuzz_command_line)
foreach(record ${KELVORN_FUZZ_RECORDS})
  list(APPEND KELVORN_FUZZ_TARGETS fuzz_record_${record})
endforeach()
