#include "diagnostic_texts.h"

namespace torn {

// Each line keeps its trailing spaces (a comment counts them where there are more than one) and
// ends in CR LF, the last one included.

// the part's roughness requirement is too demanding for the available means
const char *const kQ1a =
    "Les restriccions imposades per la peça (rugositat superficial) són \r\n"
    "excessivament exigents en relació als mitjans dels que es disposa.\r\n"
    "En cas que sigui inviable augmentar la rugositat superficial admissible\r\n"
    "s'haurà de buscar una màquina amb suficients prestacions com per fer\r\n"
    "viable una disminució de les cotes inferiors globals, aamin i famin.\r\n";

// the finishing-pass deflection limit cannot be met
const char *const kQ1b =
    "Aquesta operació ha de ser tractada de forma especial degut a la elevada \r\n"
    "precisió que s'exigeix en la passada d'acabat en quant a fletxa màxima \r\n"
    "permesa.\r\n"
    "En cas que a efectes d'obtenir un correcte control dimensional sigui inviable \r\n"
    "disminuir el marge de seguretat sobre la fletxa màxima admissible,si en \r\n"
    "aquesta primera temptativa s'està operant amb la tipologia d'embridament \r\n"
    "simple la millor alternativa és optar per la tipologia doble i reiniciar el \r\n"
    "procés \r\n"
    "de càlcul; en cas que ja s'estigui treballant amb la tipologia doble, s'haurà \r\n"
    "d'ajuntar els suports i realitzar el mecanitzat per trams de forma que la \r\n"
    "longitud susceptible de flectar sigui suficientment petita.\r\n";

// neither one pass nor several are possible; shown with the asmax row
const char *const kQ1c =
    "No es pot realitzar el mecanitzat amb una sola passada però tampoc \r\n"
    "amb dues o més. Caldrà estudiar la situació.\r\n"
    "Si el mínim imposat per les restriccions tecnològiques i per la màquina \r\n"
    "(aamin) és insalvable (impossible de menysprear o disminuir utilitzant \r\n"
    "una màquina amb millors prestacions) la única alternativa consisteix en \r\n"
    "realitzar la totalitat del mecanitzat amb una passada posant en perill \r\n"
    "l'acabat superficial.\r\n"
    "Si aamin es pot passar per alt, la millor opció serà aplicar la passada \r\n"
    "d'acabat a la profunditat màxima permesa per les restriccions de la \r\n"
    "peça (asmax) i realitzar una segona passada pel valor que resti \r\n"
    "malgrat aquest sigui inferior a aamin.\r\n";

// the thickness to machine is below the global minimum depth aamin
const char *const kQ1d =
    "La maquinària utilitzada i les limitacions tecnològiques no \r\n"
    "permeten la realització d'un mecanitzat d'aquestes \r\n"
    "característiques. El  gruix a mecanitzar és inferior a aamin. \r\n"
    "                                                                            \r\n" // 76 spaces only
    "La única opció és recòrrer a una maquinària que imposi una \r\n"
    "profunditat de passada mínima inferior.\r\n";

// the semi-finishing pass would have to be shallower than aamin
const char *const kQ1e =
    "Les condicions en les que es du a terme el present mecanitzat surten del \r\n"
    "marc de treball de l'estratègia d'optimització aplicada en el programa.  \r\n" // 2 trailing spaces
    "                                 \r\n" // 33 spaces only
    "El programa arriba a la conclusió que per tal d'optimitzar el procés de \r\n"
    "mecanitzat la profunditat de passada de la passada de semiacabat ha de \r\n"
    "ser inferior a la profunditat de passada mínima (aamin).                                \r\n" // 32 trailing spaces
    "                                                                  \r\n" // 66 spaces only
    "Donat que aquesta configuració no és viable no s'assolirà el nivell \r\n"
    "d'optimització que persegueix el programa i caldrà aplicar altres \r\n"
    "metodologies. \r\n";

// the antepenultimate pass would have to be shallower than aamin
const char *const kQ1f =
    "Les condicions en les que es du a terme el present mecanitzat surten del \r\n"
    "marc de treball de l'estratègia d'optimització aplicada en el programa.  \r\n" // 2 trailing spaces
    "                                 \r\n" // 33 spaces only
    "El  programa arriba a la conclusió que per tal d'optimitzar el procés de \r\n"
    "mecanitzat la profunditat de passada de la avantpenúltima passada ha de \r\n"
    "ser inferior a la profunditat de passada mínima (aamin).                        \r\n" // 24 trailing spaces
    "                                                                  \r\n" // 66 spaces only
    "Donat que aquesta configuració no és viable no s'assolirà el nivell \r\n"
    "d'optimització que persegueix el programa i caldrà aplicar altres \r\n"
    "metodologies. \r\n";

// the roughing-pass deflection limit forces a depth below aamin
const char *const kQ1g =
    "Aquesta operació ha de ser tractada de forma especial degut a la elevada \r\n"
    "precisió que s'exigeix en es passades de desbast en quant a fletxa màxima \r\n"
    "permesa.\r\n"
    "Adoptant la velocitat d'avanç màxima permesa (famax) resultant de \r\n"
    "contemplar les restriccions derivades de l'eina i l'usuari s'obté una \r\n"
    "profunditat de passada òptima inferior a la profunditat de passada mínima \r\n"
    "(aamin).\r\n"
    "En conseqüència, s'aconsella reiniciar l'algorisme donant a la restricció \r\n"
    "tècnica reservada a l'usuari un valor que generi una velocitat d'avanç \r\n"
    "màxima (famax) inferior a la actual.\r\n";

const char *diagnosticText(std::string_view name)
{
    if (name == "q1a")
        return kQ1a;
    if (name == "q1b")
        return kQ1b;
    if (name == "q1c")
        return kQ1c;
    if (name == "Q1d")
        return kQ1d;
    if (name == "q1e")
        return kQ1e;
    if (name == "q1f")
        return kQ1f;
    if (name == "q1g")
        return kQ1g;
    return nullptr;
}

} // namespace torn
