/*
 * Builds the greeting from the hour of a given moment or, in the short overload, of the program
 * clock.
 */
#include "core/ui/saludo_segun_hora.h"

#include "marco/reloj.h"

namespace nuvra {

QString saludoSegunHora(const QDateTime& momento, const QString& nombre) {
    QString n = nombre.trimmed();
    if (n.isEmpty()) n = QStringLiteral("Usuario");
    const int hora = momento.time().hour();
    QString saludo;
    // The limits are exclusive and tested in ascending order: 5:59 is still "madrugadas", 6:00 is
    // "días" and 19:00 is already "noches".
    if (hora < 6)
        saludo = QStringLiteral(u"¡Buenas madrugadas, ");
    else if (hora < 12)
        saludo = QStringLiteral(u"¡Buenos días, ");
    else if (hora < 19)
        saludo = QStringLiteral(u"¡Buenas tardes, ");
    else
        saludo = QStringLiteral(u"¡Buenas noches, ");
    return saludo + n + QLatin1Char('!');
}

QString saludoSegunHora(const QString& nombre) {
    return saludoSegunHora(ahora(), nombre);
}

} // namespace nuvra
