# The main unit with the module families that update from image files, for the module update
# tests: two dosing-pump modules with firmware versions 11 and 12, a pump dimmer waiting in its
# boot loader, a density interface (a sensor module with hardware code 0x80), a sensor module of
# another kind, an SMS module whose memory holds the valid marker and an Ethernet module with
# firmware 2.0. The main unit, older firmware as in controller-update.profile, lacks the newer
# items but has the tables the program reads, the definitions of these modules among them.
# Format: sim/README.md.

master expect-guest-echo

device MainUnit
  main-unit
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
  item 1  Agenda vector 16 fields 2:Data,2:Minuto,2:Ripetizione fill 255 = 9000 600 1
  item 2  IdentificativiSlave vector 4 size 1 fill 255 = 0
  item 3  MessaggiAgendaStruct vector 16 fields 22t:Messaggio = "Water change"
  item 4  NomiDispositivi vector 8 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0
  # Language area: English and Italiano named at the PuntatoriLingue offsets, as in default.profile.
  item 5  LanguageArea vector 65535 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 1
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 4 fields 1:NumeroUscite,1:IndirizzoSlave,1:Dummy fill 255
  item 11 DefinizioneSensori vector 8 fields 1:TipoSensore,1:Indirizzo,1:Sonda fill 255
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 15
  item 16 TempoPerBlackOut scalar size 2 = 30
  item 19 DispositivoTimer scalar size 1 = 0
  item 24 UnitaMisuraSensore vector 8 size 1
  item 25 OreCampionamento vector 8 size 1 fill 1 = 2 3
  item 26 DutyContrastoLCD scalar size 1 = 35
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 1
  item 29 DefinizionePompe vector 4 fields 1,1,1 fill 255 = 4 4 0 4 9 0
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 0x85
  # Function keys in the old format (type in bits 13-15, seconds below) and the new one.
  item 31 ShortCutTasti vector 4 size 2 = 0x2005 0x400A 0 0
  item 32 UsciteShortCut vector 8 fields 1:Programma,1:Uscita fill 255
  item 33 NomeShortCut vector 64 size 1
  item 35 ContatoriBlackOut vector 2 size 2 read-only = 3 4
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 5 0
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 7 0
  item 42 ShortCutTastiNEW vector 4 fields 1:Type,2:Time
  item 55 LanguageVersion scalar size 2 = 0x0102
  item 59 CurrentSequence scalar size 1 = 2

device DosingPumps1
  address 4
  model 259
  version 0 11
  hardware 4
  serial 0x4001
  byte-order little
  item 0  NumeroPompe scalar size 1 read-only = 4
  item 1  DoseManuale vector 4 size 2
  item 2  TempoAgitazione vector 4 fields 2,2 = 30 60
  item 3  ValoreCalibrazione vector 4 size 2 read-only = 100 100 100 100
  item 4  ProgrammiPompe vector 16 fields 1,2,2,2,2,2 fill 255
  item 5  StatoPompa vector 4 size 1
  item 6  MaxMillilitri vector 4 size 2 read-only = 500 500 500 500
  item 7  ConfigDosatore scalar fields 1,2,2 = 0 60 10
  item 8  SecondiAgitazioneManuale vector 4 size 1
  item 9  AbilitazionePompe vector 4 size 1

device DosingPumps2
  address 9
  model 259
  version 0 12
  hardware 4
  serial 0x4002
  byte-order little
  item 0  NumeroPompe scalar size 1 read-only = 4
  item 1  DoseManuale vector 4 size 2
  item 2  TempoAgitazione vector 4 fields 2,2
  item 3  ValoreCalibrazione vector 4 size 2 read-only = 100 100 100 100
  item 4  ProgrammiPompe vector 16 fields 1,2,2,2,2,2 fill 255
  item 5  StatoPompa vector 4 size 1
  item 6  MaxMillilitri vector 4 size 2 read-only = 500 500 500 500
  item 7  ConfigDosatore scalar fields 1,2,2 = 0 60 10
  item 8  SecondiAgitazioneManuale vector 4 size 1
  item 9  AbilitazionePompe vector 4 size 1

device PumpDimmer
  boot-loader
  address 8
  model 263
  version 2 1
  hardware 8
  serial 0x8001
  byte-order little
  item 0  StatoDimmerPompe vector 2 fields 1,1 read-only
  item 1  ProgrammiDimmerPompe vector 8 fields 1,1,1,2,2,1,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1,1,1,1,1,1,1 fill 255
  item 2  DimmerPompaManuale vector 2 size 1
  item 3  AttributiDimmerPompe scalar fields 1,1,1 = 10 100 12
  item 4  ProgrammiSempliciDimmerPompe vector 8 fields 1,2,2,1,1 fill 255
  item 5  DescrizioneErroreDimmerPompe scalar fields 20t

device DensityInterface
  address 3
  model 258
  version 7 1
  hardware 0x80
  serial 0x3001
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 4 size 2 signed read-only = 255 820 350 0
  item 1  TipoSonde vector 4 size 1 read-only = 0 1 2 3
  item 2  IstantiCampionamento vector 4 fields 3,2,2 read-only
  item 3  IntervalloTraCampionamenti vector 4 size 3 read-only
  item 4  Filtraggio vector 4 size 1 = 1 2 3 4
  item 5  TempoCampionamento vector 4 size 2 = 1 1 1 1
  item 6  StatoDigitale vector 4 size 1 read-only

device SensorModule
  address 10
  model 258
  version 7 1
  hardware 3
  serial 0x3002
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 4 size 2 signed read-only = 255 820 350 0
  item 1  TipoSonde vector 4 size 1 read-only = 0 1 2 3
  item 2  IstantiCampionamento vector 4 fields 3,2,2 read-only
  item 3  IntervalloTraCampionamenti vector 4 size 3 read-only
  item 4  Filtraggio vector 4 size 1
  item 5  TempoCampionamento vector 4 size 2 = 1 1 1 1
  item 6  StatoDigitale vector 4 size 1 read-only

device SmsModule
  address 5
  model 260
  version 2 1
  hardware 5
  serial 0x5001
  byte-order little
  memory 192 4096 255 = 0xAC 0xCA
  item 0  StatoSMS scalar fields 1,1,1,1,1 read-only = 0 0 0 20 90
  item 13 VersioneMemoria scalar size 2 read-only = 3

device EthernetModule
  address 7
  model 262
  version 0 2
  hardware 7
  serial 0x7001
  byte-order little
  buffer-length 128
  flash 2 2048 264
  item 0  Flags scalar size 1 = 0
  item 7  FileSystemVersion vector 2 size 2 read-only = 1 0
  item 10 FileSystemStartPage scalar size 2 read-only = 40
