# The installation the sequence-page tests drive: the main unit with a table of 160 sequence rows,
# a power unit of 8 outputs, a sensor module with a temperature and a level probe, and a dosing
# module of 4 pumps. Format: sim/README.md; fields are named so that tests read writes by name.

master expect-guest-echo

device MainUnit
  main-unit
  address 0
  model 256
  version 12 3
  hardware 1
  serial 0x1001
  byte-order little
  buffer-length 256
  compatibility 0 0x81
  item 0  TempoScroll scalar size 1 = 4
  item 1  Agenda vector 16 fields 2,2,2 fill 255
  # Addresses 0 to 4 are valid slave addresses.
  item 2  IdentificativiSlave vector 5 size 1 = 0 1 1 3 4
  item 3  MessaggiAgendaStruct vector 16 fields 22t
  item 4  NomiDispositivi vector 24 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0 "Reef lights" 1 0 "Filter" 1 1 "C" 1 3 "Probes" 3 0 "Tank" 3 1 "Dosing" 4 0 "Calcium" 4 2
  # The language area as in default.profile.
  item 5  LanguageArea vector 256 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 0
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 4 fields 1:NumeroUscite,1:IndirizzoSlave,1:Dummy fill 255 = 8 1 0
  # A temperature probe, a level probe, and a pH probe at an address beyond IdentificativiSlave.
  item 11 DefinizioneSensori vector 16 fields 1:TipoSensore,1:Indirizzo,1:Sonda fill 255 = 0 3 0 5 3 5 1 9 1
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 0
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  item 17 UsciteManuale matrix 4 1 size 1
  item 18 StatoUsciteManuale matrix 4 1 size 1
  item 19 DispositivoTimer scalar size 1 = 1
  item 20 AllarmeSensore vector 16 fields 1:TipoAllarme,2s:MinAllarme,2s:MaxAllarme_Livelli
  item 21 ProgrammiUscite vector 16 fields 1:SensoreControllo,2s:Riferimento,1:DeltaMin,1:DeltaMax,2:TempoMaxAttivazione fill 255
  item 22 UsciteProgrammiSensori vector 32 fields 1:Programma,1:Uscita fill 255
  item 23 CurveRiferimenti matrix 4 12 size 2 signed
  item 24 UnitaMisuraSensore vector 16 size 1
  item 25 OreCampionamento vector 16 size 1 fill 1
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1:NumeroPompe,1:Indirizzo,1:Dummy fill 255 = 4 4 0
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  item 31 ShortCutTasti vector 4 size 2
  item 32 UsciteShortCut vector 8 fields 1,1 fill 255
  item 33 NomeShortCut vector 64 size 1
  item 34 ProgrammiBlackOut vector 8 fields 2:Durata,2:AttesaDopo,1:Uscita
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 255 0
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1,1,1 fill 255
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 255 0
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
  # One zero-ended name of up to ten characters per sequence: "Morning" (0), "Dosing" (2), "Old"
  # (3, a name without rows) and "Gone" (4).
  item 57 NomiSequenze matrix 8 11 size 1 = 0x4D 0x6F 0x72 0x6E 0x69 0x6E 0x67 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0x44 0x6F 0x73 0x69 0x6E 0x67 0 0 0 0 0 0x4F 0x6C 0x64 0 0 0 0 0 0 0 0 0x47 0x6F 0x6E 0x65 0
  # 160 rows. Sequence 0: a wait of 1h2m5s, output C of unit 0 ON, the temperature at least 25.0
  # with a 10-minute limit (two rows), pump B of the dosing module 20 ml. Sequence 2: the level
  # probe in state 2, then pump A 15 ml. Sequence 4: a wait and an output phase whose device is
  # gone (kind 255).
  item 58 DefinizioneSequenze vector 160 fields 1:SequenceIndex,1:ModeIndex,1:DeviceIndex,1:ElementIndex,2:Value fill 255 = 0 0 0 0 3725 0 1 0 2 1 0 0 0 1 600 0 2 0 3 250 0 3 0 1 20 2 2 1 0 2 2 3 0 0 15 4 0 0 0 30 4 255 0 0 1
  item 59 CurrentSequence scalar size 1 = 0
  item 60 PresaLuce vector 8 fields 1,1 fill 255
  item 61 LuneLuceAbilitate vector 4 size 1 read-only
  item 62 DefinizioneDimmerPompe vector 4 fields 1,1,1 fill 255

device PowerUnit1
  address 1
  model 257
  version 4 2
  hardware 2
  serial 0x2001
  byte-order little
  item 0  NUscite scalar size 1 = 8
  item 1  StatoUscite vector 8 size 1
  item 2  SemicicloMareaC scalar size 2 = 3723
  item 3  UsciteEffettoMarea vector 4 fields 1,1 fill 63
  item 4  ProgrammiOrari vector 8 fields 1,2,2,1,2,2 fill 255
  item 5  StatoUsciteC vector 8 size 1 read-only
  item 8  UsciteEstivo vector 1 size 1
  item 9  UsciteBlackOut vector 1 size 1
  item 11 StatoUsciteEstivo vector 1 size 1
  item 12 StatoUsciteBlackOut vector 1 size 1
  item 13 UsciteInBlackOut vector 1 size 1
  item 14 ProgrammiEffettoOnda vector 4 fields 1,2,2,1,2,2,2,1,1 fill 255

device SensorModule
  address 3
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 8 size 2 signed read-only = 255 700 0 50 5200 2 5200 0
  item 1  TipoSonde vector 8 size 1 read-only = 0 1 2 3 4 5 6 7
  item 4  Filtraggio vector 8 size 1
  item 5  TempoCampionamento vector 8 size 2 = 1 1 1 1 1 1 1 1
  item 6  StatoDigitale vector 8 size 1 read-only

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
  item 6  MaxMillilitri vector 4 size 2 read-only = 500 250 500 500
  item 7  ConfigDosatore scalar fields 1,2,2 = 0 60 10
  item 8  SecondiAgitazioneManuale vector 4 size 1
  item 9  AbilitazionePompe vector 4 size 1
