# The main unit and three instances of one kind that differ: big-endian with 16-bit indexes,
# little-endian, and one that lacks an item (TempoCampionamento).
device MainUnit
  main-unit
  address 0
  model 256
  version 12 3
  hardware 1
  serial 0x1001
  item 0  TempoScroll scalar size 1 = 4

device SensorBig
  address 3
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order big
  wide-index yes
  buffer-length 64
  item 0   ValoreSensore vector 4 size 2 signed read-only = 255 820 350 -1
  item 1   TipoSonde vector 4 size 1 read-only = 0 1 2 3
  item 5   TempoCampionamento vector 4 size 2 = 1 2 3 4
  item 300 Calibrazione vector 4 size 2 = 1000 1001 1002 1003

device SensorLittle
  address 4
  model 258
  version 7 1
  hardware 3
  serial 0x3002
  byte-order little
  item 0  ValoreSensore vector 2 size 2 signed read-only = 255 -820
  item 1  TipoSonde vector 2 size 1 read-only = 0 1
  item 5  TempoCampionamento vector 2 size 2 = 1 2

device SensorWithoutSampling
  address 5
  model 258
  version 6 1
  hardware 3
  serial 0x3003
  byte-order little
  item 0  ValoreSensore vector 2 size 2 signed read-only = 100 200
  item 1  TipoSonde vector 2 size 1 read-only = 4 5
