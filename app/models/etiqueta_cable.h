/*
 * Declares the data types for cable labels: the stored label, pages of labels, the log of events
 * on one label, and the forms sent or held for later sending. Initial values describe a usable
 * default label, and readers fall back to the same measurements.
 */
#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct EtiquetaCable {
    qint64 idEtiquetaCable = 0;
    QString linea1;
    QString linea2;
    bool dobleCara = true;
    QString codigoRollo;
    QString nombreRollo;
    double anchoMm = 12.5;
    double banderaMm = 74;
    double colaMm = 0;
    qint64 densidad = 2;
    qint64 copiasTotal = 0;
    qint64 vecesImpresa = 0;
    QString nombreCreador;
    // Dates are empty when the JSON has none or its text cannot be read; otherwise they are in
    // local time.
    std::optional<QDateTime> creadoEn;
    QString nombreActualizador;
    std::optional<QDateTime> actualizadoEn;
    std::optional<QDateTime> ultimaImpresion;

    QString textoCompleto() const;
    static EtiquetaCable fromJson(const Json& j);
};

struct PaginaEtiquetasCable {
    QList<EtiquetaCable> items;
    bool hayMas = false;

    static PaginaEtiquetasCable fromJson(const Json& j);
};

// `otro` takes in event types the reader does not recognise.
enum class TipoEventoEtiquetaCable { impresion, reimpresion, edicion, otro };

struct EtiquetaCableEvento {
    qint64 idEvento = 0;
    TipoEventoEtiquetaCable tipo = TipoEventoEtiquetaCable::otro;
    qint64 copias = 0;
    QString impresora;
    // Starts as an empty object, since a default Json would be null.
    Json cambios = Json::object();
    QString nombreUsuario;
    std::optional<QDateTime> fecha;

    static EtiquetaCableEvento fromJson(const Json& j);
};

struct BitacoraEtiquetaCable {
    EtiquetaCable etiqueta;
    QList<EtiquetaCableEvento> eventos;

    static BitacoraEtiquetaCable fromJson(const Json& j);
};

// Carries only the design fields of EtiquetaCable, without id, counters, authors or dates.
struct DisenoEtiquetaCableDto {
    QString linea1;
    QString linea2;
    bool dobleCara = true;
    QString codigoRollo;
    QString nombreRollo;
    double anchoMm = 12.5;
    double banderaMm = 74;
    double colaMm = 0;
    int densidad = 2;

    Json toJson() const;
};

// Un registro de impresión que espera a que haya red, con la clave de su primer intento.
struct RegistroEtiquetaCablePendiente {
    QString metodo = QStringLiteral("POST");
    QString ruta;
    Json datos = Json::object();
    QString idempotencyKey;

    static RegistroEtiquetaCablePendiente fromJson(const Json& j);
    Json toJson() const;
};

} // namespace nuvra
