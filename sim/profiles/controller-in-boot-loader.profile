# A main unit left waiting in its boot loader by an interrupted update, and a sensor module that
# runs its application. Nobody masters the line. Once a transfer ends, the main unit runs as a
# whole controller: firmware 1.19 (0x0113), a language area of 65535 bytes and the tables the
# program reads of every main unit; the interrupted update had already invalidated its language
# (LinguaAttuale 255). Format: sim/README.md.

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
  byte-order little
  buffer-length 256
  compatibility 0 0x81
  item 0  TempoScroll scalar size 1 = 4
  item 1  Agenda vector 16 fields 2:Data,2:Minuto,2:Ripetizione = 9000 600 1
  item 2  IdentificativiSlave vector 4 size 1 fill 255 = 0
  item 3  MessaggiAgendaStruct vector 16 fields 22t:Messaggio = "Water change"
  item 4  NomiDispositivi vector 8 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0
  # Language area: English and Italiano named at the PuntatoriLingue offsets, as in default.profile.
  item 5  LanguageArea vector 65535 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 255
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 4 fields 1:NumeroUscite,1:IndirizzoSlave,1:Dummy fill 255
  # The sensor module's four probes.
  item 11 DefinizioneSensori vector 8 fields 1:TipoSensore,1:Indirizzo,1:Sonda fill 255 = 0 1 0 1 1 1 2 1 2 3 1 3
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 15
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  item 19 DispositivoTimer scalar size 1 = 0
  item 24 UnitaMisuraSensore vector 8 size 1
  item 25 OreCampionamento vector 8 size 1 fill 1 = 2 3
  item 26 DutyContrastoLCD scalar size 1 = 35
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 1
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 0x85
  item 31 ShortCutTasti vector 4 size 2 = 0x2005 0x400A 0 0
  item 32 UsciteShortCut vector 8 fields 1:Programma,1:Uscita fill 255
  item 33 NomeShortCut matrix 4 16 size 1
  item 35 ContatoriBlackOut vector 2 size 2 read-only = 3 4
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 255 0
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 255 0
  item 42 ShortCutTastiNEW vector 4 fields 1:Type,2:Time
  item 55 LanguageVersion scalar size 2 = 0x0102
  item 59 CurrentSequence scalar size 1 = 2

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
