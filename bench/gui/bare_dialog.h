/* Number under which wWinMain asks for its dialog template resource. */
#define IDD_BARE 100
