# A whole installation: the main unit and one or more modules of every kind.
# Format: sim/README.md. Item codes, element layouts and read-only flags follow the devices'
# item tables; vector lengths are what these particular devices report.

# The program echoes every frame it sends as a guest on the bus.
master expect-guest-echo

device MainUnit
  main-unit
  address 0
  model 256
  version 12 3
  hardware 1
  boot-version 2 1
  serial 0x1001
  byte-order little
  buffer-length 256
  compatibility 0 0x81
  item 0  TempoScroll scalar size 1 = 4
  # Two reminders; the other rows are free (day 0), so the user can add more.
  item 1  Agenda vector 16 fields 2,2,2 = 10990 600 24 10997 1110 0
  item 2  IdentificativiSlave vector 32 size 1 fill 255 = 0 1 1 2 3 4 5 6 7
  item 3  MessaggiAgendaStruct vector 16 fields 22t = "Water change" "Clean the filter"
  # Devices by their address (element 0), then the outputs of both power units (elements from 1).
  item 4  NomiDispositivi vector 32 fields 22t,1,1 = "Main unit" 0 0 "Lights and filter" 1 0 "Heaters" 2 0 "Probes" 3 0 "Dosing" 4 0 "SMS" 5 0 "Lights" 6 0 "Network" 7 0 "Wave pumps" 8 0 "Day lights" 1 1 "Blue lights" 1 2 "Filter" 1 3 "Skimmer" 1 4 "Return pump" 1 5 "Wave maker" 1 6 "UV lamp" 1 7 "Refugium" 1 8 "Heater 1" 2 1 "Heater 2" 2 2 "Chiller" 2 3 "Fan" 2 4
  # Language area: at each PuntatoriLingue element a start and an end offset (main unit's byte
  # order), then the names those offsets enclose.
  item 5  LanguageArea vector 256 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 0
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 8 fields 1,1,1 fill 255 = 8 1 0 4 2 0
  item 11 DefinizioneSensori vector 16 fields 1,1,1 fill 255 = 0 3 0 1 3 1 2 3 2 3 3 3
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 0
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  # Manual switches: one row per DefinizioneCiabatte row, one byte for every 8 outputs.
  # The second unit's outputs 1 and 2 are switched by hand: 1 on, 2 off.
  item 17 UsciteManuale matrix 8 1 size 1 = 0 3
  item 18 StatoUsciteManuale matrix 8 1 size 1 = 0 1
  item 19 DispositivoTimer scalar size 1 = 1
  item 20 AllarmeSensore vector 16 fields 1,2s,2s
  item 21 ProgrammiUscite vector 16 fields 1,2s,1,1,2 fill 255
  item 22 UsciteProgrammiSensori vector 32 fields 1,1 fill 255
  item 23 CurveRiferimenti matrix 4 24 size 2 signed
  item 24 UnitaMisuraSensore vector 16 size 1
  item 25 OreCampionamento vector 16 size 1 fill 1
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1,1,1 fill 255 = 4 4 0
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  item 31 ShortCutTasti vector 4 size 2
  item 32 UsciteShortCut vector 8 fields 1,1 fill 255
  item 33 NomeShortCut matrix 4 16 size 1
  item 34 ProgrammiBlackOut vector 8 fields 2,2,1
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 5 0
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1,1,1 fill 255 = 4 6 0
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 7 0
  item 42 ShortCutTastiNEW vector 4 fields 1,2
  item 43 TempoProgrammiComplessi vector 8 size 2 fill 255
  item 44 RelazioniProgrammiComplessi vector 16 fields 1,1,1,2s,2 fill 255
  item 45 UsciteProgrammiComplessi vector 16 fields 1,1,1 fill 255
  item 46 PompeProgrammiComplessi vector 8 fields 1,1,1,2,2 fill 255
  item 48 TipiSensoriPerMail vector 16 size 1
  item 51 ContatoriAttivazioneXY vector 8 size 2
  item 52 ContatoriDosaggiXY vector 8 size 2
  item 53 ValoriSensoriLetti vector 16 size 2 signed
  item 54 DebugBatteria scalar fields 1,2 read-only = 120 900
  item 55 LanguageVersion scalar size 2 = 0x0102
  item 56 TempoValiditaXY vector 8 fields 2,2
  # One zero-ended name of up to ten characters per sequence.
  item 57 NomiSequenze matrix 8 11 size 1
  item 58 DefinizioneSequenze vector 32 fields 1,1,1,1,2 fill 255
  item 59 CurrentSequence scalar size 1 = 0
  # The power-unit socket each light channel feeds: one row per light dimmer, one column per channel.
  item 60 PresaLuce matrix 4 8 fields 1,1 fill 255
  item 61 LuneLuceAbilitate vector 4 size 1 read-only = 2
  item 62 DefinizioneDimmerPompe vector 4 fields 1,1,1 fill 255 = 4 8 0

device PowerUnit1
  address 1
  model 257
  version 4 2
  hardware 2
  serial 0x2001
  byte-order little
  item 0  NUscite scalar size 1 = 8
  item 1  StatoUscite vector 8 size 1
  item 2  SemicicloMareaC scalar size 2 = 360
  item 3  UsciteEffettoMarea scalar fields 1,1 = 255 255
  item 4  ProgrammiOrari vector 16 fields 1,2,2,1,2,2 fill 255 = 0 480 1200 127 0 0
  item 5  StatoUsciteC vector 8 size 1 read-only
  item 6  OffsetMareaC scalar size 2 = 0
  item 7  TempoAccensioneEstivoC scalar size 1 = 0
  # The summer function on outputs 3 and 4, enabled on output 3.
  item 8  UsciteEstivo vector 1 size 1 = 12
  item 9  UsciteBlackOut vector 1 size 1
  item 10 TempoOffBlackOutC scalar size 2 = 0
  item 11 StatoUsciteEstivo vector 1 size 1 = 4
  item 12 StatoUsciteBlackOut vector 1 size 1
  item 13 UsciteInBlackOut vector 1 size 1
  item 14 ProgrammiEffettoOnda vector 8 fields 1,2,2,1,2,2,2,1,1 fill 255

device PowerUnit2
  address 2
  model 257
  version 4 2
  hardware 2
  serial 0x2002
  byte-order big
  echo on
  item 0  NUscite scalar size 1 = 4
  item 1  StatoUscite vector 4 size 1
  item 2  SemicicloMareaC scalar size 2 = 720
  item 3  UsciteEffettoMarea scalar fields 1,1 = 255 255
  item 4  ProgrammiOrari vector 16 fields 1,2,2,1,2,2 fill 255
  item 5  StatoUsciteC vector 4 size 1 read-only
  item 6  OffsetMareaC scalar size 2 = 0
  item 7  TempoAccensioneEstivoC scalar size 1 = 0
  item 8  UsciteEstivo vector 1 size 1
  item 9  UsciteBlackOut vector 1 size 1
  item 10 TempoOffBlackOutC scalar size 2 = 0
  item 11 StatoUsciteEstivo vector 1 size 1
  item 12 StatoUsciteBlackOut vector 1 size 1
  item 13 UsciteInBlackOut vector 1 size 1
  item 14 ProgrammiEffettoOnda vector 8 fields 1,2,2,1,2,2,2,1,1 fill 255

device SensorModule
  address 3
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 4 size 2 signed read-only = 255 820 350 0
  item 1  TipoSonde vector 4 size 1 read-only = 0 1 2 3
  item 2  IstantiCampionamento vector 4 fields 3,2,2 read-only
  item 3  IntervalloTraCampionamenti vector 4 size 3 read-only
  item 4  Filtraggio vector 4 size 1
  item 5  TempoCampionamento vector 4 size 2 = 1 1 1 1
  item 6  StatoDigitale vector 4 size 1 read-only
  item 10 Misura1 vector 100 size 2 signed read-only
  item 11 Misura2 vector 100 size 2 signed read-only
  # Both logged probes start with a full history of their present readings.
  log 0 every 1800 last 99
  log 1 every 1800 last 99

device DosingPumps
  address 4
  model 259
  version 3 1
  hardware 4
  serial 0x4001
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

device SmsModule
  address 5
  model 260
  version 2 1
  hardware 5
  serial 0x5001
  byte-order little
  memory 192 32768 255 = 0xAC 0xCA
  item 0  StatoSMS scalar fields 1,1,1,1,1 read-only = 0 0 0 20 90
  item 1  SimPIN scalar fields 7t = "1234"
  item 2  NumeroCentroMessaggi scalar fields 21t = "+390000000000"
  item 3  DestinatariSMS vector 4 fields 21t
  item 4  BandaGSM scalar fields 1 read-only = 1
  item 5  PuntatoriStringhe vector 260 size 1 read-only
  item 6  StringhPerLingua scalar size 2 read-only = 40
  item 7  LinguaCorrente scalar size 1 = 0
  item 8  PuntatoriLingua vector 8 size 2 read-only
  item 9  DatoCharset vector 4 size 1 read-only
  item 10 MaxNumeroLingue scalar size 1 = 4
  item 11 NumeroLingue scalar size 1 = 2
  item 12 SimPUK scalar fields 9t
  item 13 VersioneMemoria scalar size 2 read-only = 3
  item 14 NumeroTelefono scalar fields 21t
  item 15 DatoErrorMessaggioContr vector 200 size 1 read-only
  item 16 IDLastSMS scalar size 1 read-only
  item 17 SimID scalar fields 25t read-only = "8939000000000000001"
  item 18 VersioneSiemens vector 8 size 1 read-only
  item 19 OperatoreTel vector 16 size 1 read-only
  item 20 ParametriErrGSM vector 2 fields 2,2,2,1,1 read-only

device LightDimmer
  address 6
  model 261
  version 5 1
  hardware 6
  serial 0x6001
  byte-order little
  item 0  StatoLuce vector 4 fields 1,1 read-only
  item 1  LuciLuneCount scalar fields 1,1 read-only = 4 2
  item 2  LuceManuale vector 4 size 1
  # One row per channel, one column per program.
  item 3  ProgrammiLuce matrix 4 4 fields 2,2,2,2,2,2,1,1,1,1,1,1 fill 255
  item 4  LunaAbilita vector 2 size 1
  item 6  StatoLuna vector 2 fields 1,1 read-only
  item 7  LunaManuale vector 2 size 1
  item 8  LunaOffset scalar size 2 = 0

device EthernetModule
  address 7
  model 262
  version 9 1
  hardware 7
  serial 0x7001
  byte-order little
  buffer-length 128
  flash 2 2048 264
  item 0  Flags scalar size 1 = 0
  item 1  MACAddress vector 6 size 1 = 0x02 0x00 0x00 0x12 0x34 0x56
  item 2  IPAddress vector 4 size 1 = 192 168 1 50
  item 3  IPSubnetMask vector 4 size 1 = 255 255 255 0
  item 4  IPGateway vector 4 size 1 = 192 168 1 1
  item 5  IPSMTP vector 4 size 1
  item 6  ReservedEEPages scalar size 1 = 0
  item 7  FileSystemVersion vector 2 size 2 read-only = 1 0
  item 8  WEBPassword vector 32 size 1
  item 9  EthernetPort scalar size 2 = 80
  item 10 FileSystemStartPage scalar size 2 read-only = 40
  item 11 PeriodicMailData scalar fields 2,2,2
  item 12 TestMailStatus scalar size 1 read-only = 0
  item 13 IPSNTP vector 4 size 1
  item 14 UtcTimeOffsetTable vector 16 fields 1s,4
  item 15 SMTPPort scalar size 2 = 25

device PumpDimmer
  address 8
  model 263
  version 2 1
  hardware 8
  serial 0x8001
  byte-order little
  item 0  StatoDimmerPompe vector 4 fields 1,1 read-only
  item 1  ProgrammiDimmerPompe vector 8 fields 1,1,1,2,2,1,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1,1,1,1,1,1,1 fill 255
  item 2  DimmerPompaManuale vector 4 size 1
  item 3  AttributiDimmerPompe scalar fields 1,1,1 = 10 100 12
  item 4  ProgrammiSempliciDimmerPompe vector 8 fields 1,2,2,1,1 fill 255
  item 5  DescrizioneErroreDimmerPompe scalar fields 20t
