#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Un mensaje del chat: "usuario", "asistente" o "sistema" (un fallo).
struct MensajeChatNl {
    QString rol;
    QString texto;
    qint64 horaMs = 0;

    Json toJson() const;
    // Lanza ErrorFormato cuando "horaMs" está y no es número.
    static MensajeChatNl fromJson(const Json& j);
    bool operator==(const MensajeChatNl&) const = default;
};

// Lo que la pantalla de dinero guarda al dejarse en pendientes, con las claves en orden.
struct ReportesDineroBorradorDatos {
    static constexpr int kMaxMensajes = 50;

    QString pregunta;
    QString resumenNl;
    std::optional<Json> datosNl;
    QList<MensajeChatNl> mensajesNl;
    QList<Json> lineasReorden;
    double capitalReorden = 0;
    QString textoPedido;
    QList<Json> alertas;
    QString resumenAnomaliasIa;
    int indicePestana = 0;

    ReportesDineroBorradorDatos();
    ~ReportesDineroBorradorDatos();
    ReportesDineroBorradorDatos(const ReportesDineroBorradorDatos&);
    ReportesDineroBorradorDatos& operator=(const ReportesDineroBorradorDatos&);

    Json toJson() const;
    // Lanza ErrorFormato cuando un número esperado no lo es.
    static ReportesDineroBorradorDatos fromJson(const Json& j);
};

// Un borrador por usuario y empresa en las preferencias.
class ReportesDineroBorradorStore {
public:
    static QString clave();
    static QCoro::Task<std::optional<ReportesDineroBorradorDatos>> cargar();
    static QCoro::Task<> guardar(ReportesDineroBorradorDatos borrador);
};

} // namespace nuvra
