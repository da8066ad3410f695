# The main unit with an Ethernet module, for the tests of the Ethernet page's periodic-mail,
# time-server and web-access sheets: mail on Monday, Wednesday and Friday at 15.30 from 1 October
# 2019, no time server, no web password, the web file system 2.14 from flash page 40. Format:
# sim/README.md.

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
  item 2  IdentificativiSlave vector 16 size 1 fill 255 = 0 7
  item 4  NomiDispositivi vector 8 fields 22t:Nome,1:Indirizzo,1:Elemento = "Main unit" 0 0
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
  item 25 OreCampionamento vector 8 size 1 fill 1 = 2 3
  item 26 DutyContrastoLCD scalar size 1 = 35
  item 27 DutyLuminositaLCD scalar size 1 = 80
  item 28 GestioneDisplay scalar size 1 = 1
  item 30 PinBloccoTastiera vector 4 size 1 = 1 2 3 0x85
  item 35 ContatoriBlackOut vector 2 size 2 read-only = 3 4
  item 36 IdentificativiLingue vector 8 size 1 fill 255 = 0 1
  item 40 DefinizioneModuloEthernet scalar fields 1,1,1 = 0 7 0
  item 48 TipiSensoriPerMail vector 16 size 1
  item 55 LanguageVersion scalar size 2 = 0x0102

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
  item 7  FileSystemVersion vector 2 size 2 read-only = 2 14
  item 8  WEBPassword vector 32 size 1
  item 9  EthernetPort scalar size 2 = 80
  item 10 FileSystemStartPage scalar size 2 read-only = 40
  item 11 PeriodicMailData scalar fields 2:Day,2:HalfSeconds,2:RepeatMode = 7213 27900 0x0015
  item 12 TestMailStatus scalar size 1 read-only = 0
  item 13 IPSNTP vector 4 size 1
  item 14 UtcTimeOffsetTable vector 16 fields 1s,4
  item 15 SMTPPort scalar size 2 = 25
