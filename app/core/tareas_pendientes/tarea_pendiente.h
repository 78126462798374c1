#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QVariantMap>

namespace nuvra {

// Una pantalla que el usuario dejó en segundo plano: qué ruta reabrir, con qué argumentos
// y qué mostrar en su tarjeta. `tipo` + `claveRecurso` dicen qué pantalla es: dos
// registros con la misma pareja son la misma.
struct TareaPendiente {
    QString id{};
    // "ruta_apilada", "agregar_articulo", "ingreso_mercancia", "reportes_dinero".
    QString tipo{};
    QString titulo{};
    QString subtitulo{};
    QString ruta{};
    QString claveRecurso{};
    qint64 actualizadoEnMs = 0;
    QVariantMap args{};

    QString claveDedup() const { return tipo + QStringLiteral("::") + claveRecurso; }

    Json toJson() const;
    static TareaPendiente fromJson(const Json& j);
};

// Conversión de los argumentos de ruta entre QVariant y JSON: números, textos, booleanos,
// null, mapas y listas; cualquier otra cosa se guarda como null.
Json jsonDesdeVariante(const QVariant& v);
QVariant varianteDesdeJson(const Json& j);

} // namespace nuvra
