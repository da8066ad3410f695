# The main unit and two slaves, for bus tests.
device MainUnit
  main-unit
  address 0
  model 256
  version 12 3
  hardware 1
  serial 0x1001
  item 0  TempoScroll scalar size 1 = 4
  item 2  IdentificativiSlave vector 8 size 1 fill 255 = 0 1 2
  item 16 TempoPerBlackOut scalar size 2 = 30

device PowerUnit
  address 1
  model 257
  version 4 2
  hardware 2
  serial 0x2001
  echo on
  item 0  NUscite scalar size 1 = 8
  item 1  StatoUscite vector 8 size 1
  item 4  ProgrammiOrari vector 16 fields 1,2,2,1,2,2 fill 255

device SensorModule
  address 2
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order big
  item 0  ValoreSensore vector 4 size 2 signed read-only = 255 820 350 -1
  item 1  TipoSonde vector 4 size 1 read-only = 0 1 2 3
