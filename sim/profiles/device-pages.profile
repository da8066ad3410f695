# The installation the device-page tests drive: the main unit, two power units of 8 and 6 outputs
# (a third one is defined at an address beyond IdentificativiSlave) and a sensor module with
# every probe type. Format: sim/README.md; fields are named so that tests read writes by name.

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
  # Addresses 0 to 8 are valid slave addresses.
  item 2  IdentificativiSlave vector 9 size 1 = 0 1 1 2
  item 3  MessaggiAgendaStruct vector 16 fields 22t
  item 4  NomiDispositivi vector 24 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0 "Reef lights" 1 0 "Filter" 1 1 "2" 1 2 "" 1 4 "-" 2 0 "Skimmer" 2 6 "Probes" 3 0 "Tank" 3 1 "Sunrise" 6 0 "White" 6 1 "B" 6 2 "Blue" 7 2
  # The language area as in default.profile.
  item 5  LanguageArea vector 256 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 0
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 4 fields 1:NumeroUscite,1:IndirizzoSlave,1:Dummy fill 255 = 8 1 0 6 2 0 8 9 0
  # One sensor of every type on the sensor module; a second temperature sensor at an address
  # beyond IdentificativiSlave.
  item 11 DefinizioneSensori vector 16 fields 1:TipoSensore,1:Indirizzo,1:Sonda fill 255 = 0 3 0 1 3 1 2 3 2 3 3 3 4 3 4 5 3 5 6 3 6 7 3 7 0 9 0
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 0
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  # Power unit 0: output 1 forced on, output 2 forced off; power unit 1: output 6 forced on.
  item 17 UsciteManuale matrix 4 1 size 1 = 3 32 0 0
  item 18 StatoUsciteManuale matrix 4 1 size 1 = 1 32 0 0
  item 19 DispositivoTimer scalar size 1 = 1
  # The temperature alarm on between 24.0 and 28.0; the level sensor's three states alarmed as
  # on, on with sound, off; the flood sensor's two states as off, on.
  item 20 AllarmeSensore vector 16 fields 1:TipoAllarme,2s:MinAllarme,2s:MaxAllarme_Livelli = 1 240 280 0 0 0 0 0 0 0 0 0 0 0 0 0x09 0 2 0 0 0 0x04 0 1
  # Temperature: 0 a fixed reference, 2 and 3 sharing curve 0; pH: 1; level: 4 acting in state
  # 2 with a 20-minute limit (bit 12 set) and 30 s minimum; flood: 5 with a maximum time it may
  # not hold; redox: 6 naming a curve beyond CurveRiferimenti; 7 to 15 free.
  item 21 ProgrammiUscite vector 16 fields 1:SensoreControllo,2s:Riferimento,1:DeltaMin,1:DeltaMax,2:TempoMaxAttivazione fill 255 = 0 250 5 5 0 1 700 10 10 0 0x80 0 3 4 0 0x80 0 2 2 0 5 2 30 0 20500 7 2 10 0 30 0x83 9 5 5 0
  # Links of programs 0, 1, 2 (above the reference, on) and 4; the rest free.
  item 22 UsciteProgrammiSensori vector 32 fields 1:Programma,1:Uscita fill 255 = 0 0x00 1 0x01 0xC2 0x12 4 0x03
  # Curve 0 used, curves 1 to 3 free.
  item 23 CurveRiferimenti matrix 4 12 size 2 signed = 250 250 250 250 250 250 260 260 260 260 260 260 -32768 0 0 0 0 0 0 0 0 0 0 0 -32768 0 0 0 0 0 0 0 0 0 0 0 -32768
  # The density sensor in ppt/PSU.
  item 24 UnitaMisuraSensore vector 16 size 1 = 0 0 0 0 0 0 1 0
  item 25 OreCampionamento vector 16 size 1 fill 1
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1,1,1 fill 255 = 4 4 0
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  item 31 ShortCutTasti vector 4 size 2
  item 32 UsciteShortCut vector 8 fields 1,1 fill 255
  item 33 NomeShortCut matrix 4 16 size 1
  # Used rows first, largest AttesaDopo first; power unit 0's output 4 has two rows.
  item 34 ProgrammiBlackOut vector 8 fields 2:Durata,2:AttesaDopo,1:Uscita = 600 3000 0x00 300 1800 0x03 120 1200 0x03 60 600 0x12
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 255 0
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1:NumUscite,1:Address,1:Pad fill 255 = 4 6 0 2 7 0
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
  item 57 NomiSequenze matrix 8 11 size 1
  item 58 DefinizioneSequenze vector 32 fields 1,1,1,1,2 fill 255
  item 59 CurrentSequence scalar size 1 = 0
  # [dimmer][light]: the first dimmer's light A on output D of the second power unit, its light C
  # on output B of the first one.
  item 60 PresaLuce matrix 4 8 fields 1:IndiceCiabatta,1:PresaCiabatta fill 255 = 1 3 255 255 0 1
  item 61 LuneLuceAbilitate vector 4 size 1 read-only = 2 1
  item 62 DefinizioneDimmerPompe vector 4 fields 1:NumPompe,1:Address,1:Pad fill 255 = 3 8 0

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
  # Even/odd outputs 1/2, a free row, an odd-only row and even output 4 alone.
  item 3  UsciteEffettoMarea vector 4 fields 1:UscitaCicliPari,1:UscitaCicliDispari = 0 1 63 63 63 2 3 63
  # Output 1 twice (one of them all day), output 2, a deleted row, then free rows.
  item 4  ProgrammiOrari vector 8 fields 1:Uscita,2:IstanteInizio,2:IstanteFine,1:GiorniSettimanaON,2:TempoON,2:TempoOFF fill 255 = 0 240 600 0x45 60 120 1 1800 3600 0x1F 900 300 63 0 0 0 0 0 0 0 43200 127 600 600
  item 5  StatoUsciteC vector 8 size 1 read-only
  item 8  UsciteEstivo vector 1 size 1 = 4
  item 9  UsciteBlackOut vector 1 size 1
  item 11 StatoUsciteEstivo vector 1 size 1 = 4
  item 12 StatoUsciteBlackOut vector 1 size 1
  item 13 UsciteInBlackOut vector 1 size 1
  # All day with a pause between outputs 1 and 3, a free row, outputs 2 alone on weekdays.
  item 14 ProgrammiEffettoOnda vector 4 fields 1:Uscite1,2:IstanteInizio,2:IstanteFine,1:GiorniSettimana,2:TempoON1,2:TempoON2,2:TempoON3,1:Uscite2,1:Uscite3 fill 255 = 0 0 43200 127 30 20 10 62 2 63 0 0 0 0 0 0 63 63 1 14400 21600 31 65 0 0 63 63

device PowerUnit2
  address 2
  model 257
  version 4 2
  hardware 2
  serial 0x2002
  byte-order big
  item 0  NUscite scalar size 1 = 6
  item 1  StatoUscite vector 6 size 1
  item 2  SemicicloMareaC scalar size 2 = 60
  item 3  UsciteEffettoMarea vector 2 fields 1:UscitaCicliPari,1:UscitaCicliDispari = 63 63 63 63
  # Full: both rows used.
  item 4  ProgrammiOrari vector 2 fields 1:Uscita,2:IstanteInizio,2:IstanteFine,1:GiorniSettimanaON,2:TempoON,2:TempoOFF = 5 0 43200 127 60 60 0 100 200 1 30 30
  item 5  StatoUsciteC vector 6 size 1 read-only
  item 8  UsciteEstivo vector 1 size 1
  item 9  UsciteBlackOut vector 1 size 1
  item 11 StatoUsciteEstivo vector 1 size 1
  item 12 StatoUsciteBlackOut vector 1 size 1
  item 13 UsciteInBlackOut vector 1 size 1
  item 14 ProgrammiEffettoOnda vector 2 fields 1:Uscite1,2:IstanteInizio,2:IstanteFine,1:GiorniSettimana,2:TempoON1,2:TempoON2,2:TempoON3,1:Uscite2,1:Uscite3 fill 255

device SensorModule
  address 3
  model 258
  version 7 1
  hardware 3
  serial 0x3001
  byte-order little
  buffer-length 64
  item 0  ValoreSensore vector 8 size 2 signed read-only = 255 700 0 50 5200 1 5200 0
  item 1  TipoSonde vector 8 size 1 read-only = 0 1 2 3 4 5 6 7
  item 4  Filtraggio vector 8 size 1
  item 5  TempoCampionamento vector 8 size 2 = 1 1 1 1 1 1 1 1
  item 6  StatoDigitale vector 8 size 1 read-only

# Two light dimmers: 4 lights and 2 moons, 2 lights and 1 moon. The first one's light A and moon 2
# are at a manual level, light C at a manual 0, lights B and D and moon 1 follow programs; light A
# has programs of 1, 2 and 6 points.
device LightDimmer1
  address 6
  model 261
  version 5 1
  hardware 6
  serial 0x6001
  byte-order little
  item 0  StatoLuce vector 4 fields 1:IntensitaAttuale,1:FlagStato read-only = 40 1 60 2 0 1 0 2
  item 1  LuciLuneCount scalar fields 1,1 read-only = 4 2
  item 2  LuceManuale vector 4 size 1 = 40 255 0 255
  # One row per channel, one column per program: times, then percentages (255 ends the points).
  item 3  ProgrammiLuce matrix 4 3 fields 2,2,2,2,2,2,1,1,1,1,1,1 fill 255 = 3600 255 255 255 255 255 50 255 255 255 255 255 3600 7200 255 255 255 255 20 40 255 255 255 255 0 3600 7200 10800 14400 18000 10 20 30 40 50 60
  item 4  LunaAbilita vector 2 size 1 = 1 0
  item 6  StatoLuna vector 2 fields 1:IntensitaAttuale,1:FlagStato read-only = 5 2 30 1
  item 7  LunaManuale vector 2 size 1 = 255 30
  # Noon at 13:30.
  item 8  LunaOffset scalar size 2 = 24300

device LightDimmer2
  address 7
  model 261
  version 5 1
  hardware 6
  serial 0x6002
  byte-order little
  item 0  StatoLuce vector 2 fields 1:IntensitaAttuale,1:FlagStato read-only = 70 1 0 2
  item 1  LuciLuneCount scalar fields 1,1 read-only = 2 1
  item 2  LuceManuale vector 2 size 1 = 70 255
  item 3  ProgrammiLuce matrix 2 2 fields 2,2,2,2,2,2,1,1,1,1,1,1 fill 255
  item 4  LunaAbilita vector 1 size 1 = 1
  item 6  StatoLuna vector 1 fields 1:IntensitaAttuale,1:FlagStato read-only = 0 2
  item 7  LunaManuale vector 1 size 1 = 255
  # 25:00, beyond a day.
  item 8  LunaOffset scalar size 2 = 45000
# Pump dimmer at address 8 with three pumps: A manual at 40 %, B automatic, C manual at 0; A and
# C report themselves ready. Programs 2 (five records from 600 s, one rising in 0 s, one of a type
# without a name) and 5 (two records); the last row names a pump the dimmer does not have.
device PumpDimmer
  address 8
  model 263
  version 2 1
  hardware 8
  serial 0x8001
  byte-order little
  item 0  StatoDimmerPompe vector 3 fields 1:IntensitaAttuale,1:FlagStato read-only = 40 1 0 0 50 1
  item 1  ProgrammiDimmerPompe vector 8 fields 1:Programma,1:PompaDimmerata,1:Tipo,2:StartTime,2:EndTime,1:GiorniSettimana,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1,1,1,1,1,1,1 fill 255 = 5 2 0 0 43200 127 300 360 420 480 0 0 0 0 0 0 0 0 30 60 60 30 255 255 255 255 255 255 255 255 2 0 0 0 43200 127 600 605 725 4325 0 0 0 0 0 0 0 0 20 80 80 20 255 255 255 255 255 255 255 255 2 1 1 0 43200 127 600 600 700 800 0 0 0 0 0 0 0 0 20 80 80 20 255 255 255 255 255 255 255 255 2 2 2 0 43200 127 1200 1260 1320 1380 0 0 0 0 0 0 0 0 15 70 70 15 255 255 255 255 255 255 255 255 2 0 3 0 43200 127 1800 1830 1860 1890 0 0 0 0 0 0 0 0 20 80 80 20 255 255 255 255 255 255 255 255 2 1 0 0 43200 127 2400 2410 2420 2430 0 0 0 0 0 0 0 0 20 80 80 20 255 255 255 255 255 255 255 255 5 0 1 0 43200 127 900 960 1020 1080 0 0 0 0 0 0 0 0 30 60 60 30 255 255 255 255 255 255 255 255 7 3 0 0 43200 127 100 200 300 400 0 0 0 0 0 0 0 0 20 80 80 20 255 255 255 255 255 255 255 255
  item 2  DimmerPompaManuale vector 3 size 1 = 40 255 0
  item 3  AttributiDimmerPompe scalar fields 1:MinPercentage,1:MaxPercentage,1:Segmenti = 10 90 12
  item 4  ProgrammiSempliciDimmerPompe vector 8 fields 1,2,2,1,1 fill 255
  item 5  DescrizioneErroreDimmerPompe scalar fields 20t
# The dosing-pump module DosingPumps: four pumps, programs of pump A single, every 48 h (with
# dilution), every 30 h and weekly (Monday, Wednesday, Friday), of pump B every 1440 h; pump B is
# disabled; the pumps' states are 2, 4, 11 (disabled) and running. Day 10000 is 19 May 2027.
device DosingPumps
  address 4
  model 259
  version 3 1
  hardware 4
  serial 0x4001
  byte-order little
  item 0  NumeroPompe scalar size 1 read-only = 4
  item 1  DoseManuale vector 4 size 2
  item 4  ProgrammiPompe vector 8 fields 1:NumeroPompa,2:Millilitri,2:Data,2:Secondi,2:Ripetizione,2:MinutiDiluizione fill 255 = 0 10 10013 14400 0 0 0 5 10000 21600 48 90 1 20 10000 0 1440 0 0 2 10000 1800 30 0 0 3 10000 27000 0x8015 0
  item 5  StatoPompa vector 4 size 1 = 2 4 11 0x80
  item 6  MaxMillilitri vector 4 size 2 read-only = 200 200 150 100
  item 9  AbilitazionePompe vector 4 size 1 = 0 0x80 0x40 0
