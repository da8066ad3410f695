# The installation the XY programs page's tests drive: the device pages' installation with a
# dosing-pump module, and XY programs in three of eight slots with their conditions, actions,
# reference curve and validity windows. Format: sim/README.md; fields are named so that tests read
# writes by name.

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
  item 2  IdentificativiSlave vector 5 size 1 = 0 1 1 2 4
  item 3  MessaggiAgendaStruct vector 16 fields 22t
  item 4  NomiDispositivi vector 24 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0 "Reef lights" 1 0 "Filter" 1 1 "Probes" 3 0 "Tank" 3 1 "Doser" 4 0 "Calcium" 4 2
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
  # Curve 0 used by the sensor programs, curve 1 by XY program 2's condition, curves 2 and 3 free.
  item 23 CurveRiferimenti matrix 4 12 size 2 signed = 250 250 250 250 250 250 260 260 260 260 260 260 240 240 240 240 240 240 250 250 250 250 250 250 -32768 0 0 0 0 0 0 0 0 0 0 0 -32768
  # The density sensor in ppt/PSU.
  item 24 UnitaMisuraSensore vector 16 size 1 = 0 0 0 0 0 0 1 0
  item 25 OreCampionamento vector 16 size 1 fill 1
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1:NumeroPompe,1:Indirizzo,1:Unused fill 255 = 4 4 0
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  item 31 ShortCutTasti vector 4 size 2
  item 32 UsciteShortCut vector 8 fields 1,1 fill 255
  item 33 NomeShortCut vector 64 size 1
  # Used rows first, largest AttesaDopo first; power unit 0's output 4 has two rows.
  item 34 ProgrammiBlackOut vector 8 fields 2:Durata,2:AttesaDopo,1:Uscita = 600 3000 0x00 300 1800 0x03 120 1200 0x03 60 600 0x12
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 255 0
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1,1,1 fill 255
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 255 0
  item 42 ShortCutTastiNEW vector 4 fields 1,2
  # Programs in slots 0 (no time limit), 2 (90 minutes) and 5 (no limit); the rest free.
  item 43 TempoProgrammiComplessi vector 8 size 2 fill 255 = 0 65535 0x505A 65535 65535 0
  # Slot 0: three conditions (temperature at least 25.0 with hysteresis 0.5, temperature at most
  # 28.0, level state 2 for 30 s); slot 2: temperature above curve 1; slot 5: a curve row beyond
  # CurveRiferimenti.
  item 44 RelazioniProgrammiComplessi vector 8 fields 1:IndiceProgramma,1:IndiceSensore,1:Condizione,2s:RiferimentoCurva,2:IsteresiMinTempo fill 255 = 0 0 3 250 5 0 0 4 280 0 0 5 0 2 0x801E 2 0 0x81 1 3 5 0 0x81 9 0
  # Slot 0 switches power unit 0's output 3 on; slot 2 switches its output 1 off.
  item 45 UsciteProgrammiComplessi vector 8 fields 1:IndiceProgramma,1:IndiceCiabatta,1:StatoUscita fill 255 = 0 0 0x82 2 0 0
  # Slot 0 doses 10 ml of pump B every 10 minutes.
  item 46 PompeProgrammiComplessi vector 4 fields 1:IndiceProgramma,1:IndiceModuloPompe,1:Pompa,2:Millilitri,2:IntervalloRipetizione fill 255 = 0 0 1 10 600
  item 48 TipiSensoriPerMail vector 16 size 1
  item 51 ContatoriAttivazioneXY vector 8 size 2
  item 52 ContatoriDosaggiXY vector 8 size 2
  item 53 ValoriSensoriLetti vector 16 size 2 signed
  item 54 DebugBatteria scalar fields 1,2 read-only = 120 900
  item 55 LanguageVersion scalar size 2 = 0x0102
  # Slot 0 from 08:00 to 20:00, free slot 1 with an old window, the others all day.
  item 56 TempoValiditaXY vector 8 fields 2:InizioXY,2:FineXY = 14400 36000 100 200 0 43200 0 43200 0 43200 0 43200 0 43200 0 43200
  item 57 NomiSequenze vector 88 size 1
  item 58 DefinizioneSequenze vector 32 fields 1,1,1,1,2 fill 255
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
