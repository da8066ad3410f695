# The installation the agenda and function-key page tests drive: the main unit with reminders
# (two at the same date and minute, one repeated monthly, one hidden by its repeat) and the
# function keys in the newer format only, with a name matrix of one row per key; two power units
# of 8 and 6 outputs (a third one is defined at an address beyond IdentificativiSlave). Format:
# sim/README.md; fields are named so that tests read writes by name.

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
  # Days from 1 January 2000: 10958 is 1 January 2030. Row 3 is hidden, rows 1 and 5 to 15 free.
  item 1  Agenda vector 16 fields 2:Data,2:Minuto,2:Ripetizione = 10990 600 24 0 0 0 10990 600 0 10980 30 0x4000 10960 1110 1440
  # Addresses 0 to 3 are valid slave addresses.
  item 2  IdentificativiSlave vector 4 size 1 = 0 1 1 2
  item 3  MessaggiAgendaStruct vector 16 fields 22t:Messaggio = "Feed the fish" "" "Clean the filter" "Hidden" "Water change"
  item 4  NomiDispositivi vector 24 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0 "Reef lights" 1 0 "Filter" 1 1 "2" 1 2 "" 1 4 "-" 2 0 "Skimmer" 2 6 "Probes" 3 0 "Tank" 3 1
  # The language area as in default.profile.
  item 5  LanguageArea vector 256 size 1 = 8 0 15 0 15 0 23 0 0x45 0x6E 0x67 0x6C 0x69 0x73 0x68 0x49 0x74 0x61 0x6C 0x69 0x61 0x6E 0x6F
  item 6  StringhePerLingua scalar size 2 = 120
  item 7  LinguaAttuale scalar size 1 = 0
  item 8  PuntatoriLingue vector 8 size 2 fill 255 = 0 4
  item 9  CharSet vector 2 size 1 = 0 0
  item 10 DefinizioneCiabatte vector 4 fields 1:NumeroUscite,1:IndirizzoSlave,1:Dummy fill 255 = 8 1 0 6 2 0 8 9 0
  item 11 DefinizioneSensori vector 16 fields 1,1,1 fill 255
  item 12 SemicicloMareaM scalar size 2 = 360
  item 13 OffsetMareaM scalar size 2 = 0
  item 14 TempoAccensioneEstivoM scalar size 1 = 0
  item 15 TempoOffBlackOutM scalar size 2 = 0
  item 16 TempoPerBlackOut scalar size 2 = 30
  # Power unit 0: output 1 forced on, output 2 forced off; power unit 1: output 6 forced on.
  item 17 UsciteManuale matrix 4 1 size 1 = 3 32 0 0
  item 18 StatoUsciteManuale matrix 4 1 size 1 = 1 32 0 0
  item 19 DispositivoTimer scalar size 1 = 1
  item 20 AllarmeSensore vector 16 fields 1,2s,2s
  item 21 ProgrammiUscite vector 16 fields 1,2s,1,1,2 fill 255
  item 22 UsciteProgrammiSensori vector 32 fields 1,1 fill 255
  item 23 CurveRiferimenti matrix 4 12 size 2 signed
  item 24 UnitaMisuraSensore vector 16 size 1 = 0 0 0 0 0 0 1 0
  item 25 OreCampionamento vector 16 size 1 fill 1
  item 26 DutyContrastoLCD scalar size 1 = 50
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 0
  item 29 DefinizionePompe vector 4 fields 1,1,1 fill 255
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 4
  # Key 0 switches unit 0's output 2 on and unit 1's output 6 off; key 2 unit 0's output 1 on;
  # the rest free.
  item 32 UsciteShortCut vector 8 fields 1:Programma,1:Uscita fill 255 = 0x80 0x01 0 0x15 0x82 0x00 63 0 63 0 63 0 63 0 63 0
  # "ABCFeed", "XY", "UP Pump", "" with three characters of prefix each.
  item 33 NomeShortCut matrix 4 16 size 1 = 0x41 0x42 0x43 0x46 0x65 0x65 0x64 0 0 0 0 0 0 0 0 0 0x58 0x59 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0x55 0x50 0x20 0x50 0x75 0x6D 0x70
  # Used rows first, largest AttesaDopo first; power unit 0's output 4 has two rows.
  item 34 ProgrammiBlackOut vector 8 fields 2:Durata,2:AttesaDopo,1:Uscita = 600 3000 0x00 300 1800 0x03 120 1200 0x03 60 600 0x12
  item 35 ContatoriBlackOut vector 2 size 2 read-only
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 37 DefinizioneModuloSMS scalar fields 1,1,1 = 0 255 0
  item 38 SensoriPerAllarmeSMS vector 16 size 1
  item 39 DefinizioneDimmerLuce vector 4 fields 1,1,1 fill 255
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 255 0
  # Key 0 timed for 90 s, key 1 a switch, key 2 a push button, key 3 with a mode the page does not know.
  item 42 ShortCutTastiNEW vector 4 fields 1:Type,2:Time = 1 90 2 0 3 0 7 0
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
