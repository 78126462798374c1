#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace nuvra {

// Las reglas de rutas de las pantallas en segundo plano: cuáles son pestañas del shell de
// ventas, cuáles nunca llevan la barra global, cuáles se pueden suspender, el título de
// cada una y la clave que distingue dos suspensiones del mismo recurso.
class TareasPendientesRutas {
public:
    TareasPendientesRutas() = delete;

    // Recortada y sin la consulta.
    static QString normalizar(const QString& ruta);
    static bool esTabShell(const QString& ruta);
    static bool esSinBarra(const QString& ruta);
    static bool esSuspendible(const QString& ruta);
    // "<ruta>::<id>" con el primer id de recurso que traen los argumentos; si no, la ruta
    // ("activo" sin ruta).
    static QString claveRecursoPara(const QString& ruta, const QVariant& args);
    static QString tituloParaRuta(const QString& ruta);
    // Los argumentos de la ruta actual listos para guardarse, con "restaurarPendiente".
    static QVariantMap capturarArgsActuales(const QVariant& argumentos);
};

} // namespace nuvra
