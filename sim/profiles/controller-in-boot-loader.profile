# A main unit left waiting in its boot loader by an interrupted update, and a sensor module that
# runs its application. Nobody masters the line. Format: sim/README.md.

master expect-guest-echo

device MainUnit
  main-unit
  boot-loader
  address 0
  model 256
  version 0x13 1
  hardware 1
  boot-version 2 1
  serial 0x1001

device SensorModule
  address 1
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  buffer-length 64
  item 0  ValoreSensore vector 4 size 2 signed read-only = 255 820 350 0
  item 1  TipoSonde vector 4 size 1 read-only = 0 1 2 3
  item 5  TempoCampionamento vector 4 size 2 = 1 1 1 1
