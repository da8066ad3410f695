# Sensor histories: the main unit and one sensor module whose probes 0 (pH) and 1 (temperature)
# log. Probe 0: 100 slots every 1800 s, the newest reading at slot 2, the newest three slots
# without a reading. Probe 1: 720 slots every 600 s on a slow wave, a full history.
# Probes 2 (redox) and 3 (conductivity) keep no history.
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
  item 1  Agenda vector 16 fields 2,2,2 fill 255
  item 2  IdentificativiSlave vector 32 size 1 fill 255 = 0 255 255 2
  item 3  MessaggiAgendaStruct vector 16 fields 22t
  item 4  NomiDispositivi vector 32 fields 22t,1,1 = "Main unit" 0 0 "Probes" 3 0 "Tank" 3 1 "Sump" 3 2
  # Language area: at each PuntatoriLingue element a start and an end offset (main unit's byte
  # order), then the names those offsets enclose.
  item 5  LanguageArea vector 256 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 0
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 8 fields 1,1,1 fill 255
  item 11 DefinizioneSensori vector 16 fields 1,1,1 fill 255 = 1 3 0 0 3 1 2 3 2 4 3 3
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 0
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  # Manual switches: one row per DefinizioneCiabatte row, one byte for every 8 outputs.
  item 17 UsciteManuale matrix 8 1 size 1
  item 18 StatoUsciteManuale matrix 8 1 size 1
  item 19 DispositivoTimer scalar size 1 = 1
  item 20 AllarmeSensore vector 16 fields 1,2s,2s
  item 21 ProgrammiUscite vector 16 fields 1,2s,1,1,2 fill 255
  item 22 UsciteProgrammiSensori vector 32 fields 1,1 fill 255
  item 23 CurveRiferimenti matrix 4 24 size 2 signed
  item 24 UnitaMisuraSensore vector 16 size 1
  item 25 OreCampionamento vector 16 size 1 fill 24
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1,1,1 fill 255
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  item 31 ShortCutTasti vector 4 size 2
  item 32 UsciteShortCut vector 8 fields 1,1 fill 255
  item 33 NomeShortCut matrix 4 16 size 1
  item 34 ProgrammiBlackOut vector 8 fields 2,2,1
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 fill 255
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1,1,1 fill 255
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 fill 255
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
  item 57 NomiSequenze matrix 8 11 size 1
  item 58 DefinizioneSequenze vector 32 fields 1,1,1,1,2 fill 255
  item 59 CurrentSequence scalar size 1 = 0
  # The power-unit socket each light channel feeds: one row per light dimmer, one column per channel.
  item 60 PresaLuce matrix 4 8 fields 1,1 fill 255
  item 61 LuneLuceAbilitate vector 4 size 1 read-only
  item 62 DefinizioneDimmerPompe vector 4 fields 1,1,1 fill 255

device SensorModule
  address 3
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 4 size 2 signed read-only = 820 255 350 500
  item 1  TipoSonde vector 4 size 1 read-only = 1 0 2 4
  item 2  IstantiCampionamento vector 4 fields 3,2,2 read-only
  item 3  IntervalloTraCampionamenti vector 4 size 3 read-only
  item 4  Filtraggio vector 4 size 1
  item 5  TempoCampionamento vector 4 size 2 = 24 24 24 24
  item 6  StatoDigitale vector 4 size 1 read-only
  item 10 Misura1 vector 100 size 2 signed read-only
  item 11 Misura2 vector 720 size 2 signed read-only
  log 0 every 1800 last 2 missing 3 wave 780 860 86400
  log 1 every 600 last 719 wave 240 270 43200
