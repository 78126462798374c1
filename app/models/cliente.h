#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// El cliente tal como lo maneja todo el programa: lo lee y escribe su cliente del
// servidor, la caché sin conexión guarda su JSON y lo leen ventas, facturación, cobranza y
// las pantallas del cliente. Lectura tolerante salvo en los textos estrictos.
struct Cliente {
    std::optional<qint64> idCliente{};
    QString nombreCliente{};
    QString aliasCliente{};
    QString nombreFacturacion{};
    QString direccionCliente{};
    QString telefonoCliente{};
    qint64 notasActivasCliente = 0;
    QString eliminadoCliente = QStringLiteral("N");
    double deudaCliente = 0;
    double creditoCliente = 0;
    QString rfcCliente{};
    QString regimenFiscalCliente{};
    QString codigoPostalFiscal{};
    QString usoCfdiCliente{};
    QString emailCliente{};
    bool enviarFacturaEmail = false;
    bool enviarCotizacionEmail = false;
    bool enviarVentaEmail = false;
    // Lo pone solo el servidor: nunca se escribe de vuelta.
    QString severidadListaSat = QStringLiteral("limpio");
    QString tipoListaSat{};
    QString mensajeListaSat{};
    std::optional<QDateTime> fechaChequeoListaSat{};
    std::optional<QDateTime> lastUpdate{};

    // Lanza ErrorFormato cuando un texto estricto trae otro tipo.
    static Cliente fromJson(const Json& j);
    Json toJson() const;

    struct Cambios {
        std::optional<qint64> idCliente{};
        std::optional<double> creditoCliente{};
        std::optional<QString> severidadListaSat{};
        std::optional<QString> tipoListaSat{};
        std::optional<QString> mensajeListaSat{};
    };
    Cliente copyWith(const Cambios& cambios) const;

    static bool interpretarBanderaSiNo(const Json& valor);

    QString nombreParaIdentificar() const;
    QString nombreParaCfdi() const;
    std::optional<QString> nombreFiscalSiDifiere() const;
    bool estaBloqueadoListaSat() const;
    bool estaOculto() const;

    bool operator==(const Cliente&) const = default;
};

// Una sucursal o sitio de un cliente, con su posición en el mapa cuando la tiene.
struct ClienteSucursal {
    std::optional<qint64> idSucursal{};
    qint64 idCliente = 0;
    QString nombreSucursal{};
    QString direccionTexto{};
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    QString eliminado = QStringLiteral("N");

    static ClienteSucursal fromJson(const Json& j);
    // Sin "idSucursal" ni "eliminado": esos los decide el servidor.
    Json toJson() const;
    bool estaOculto() const;

    bool operator==(const ClienteSucursal&) const = default;
};

struct ClientesListadoPaginado {
    QList<Cliente> items{};
    qint64 total = 0;
    qint64 totalPaginas = 1;

    // Lanza ErrorFormato cuando "total" o "totalPaginas" no son números.
    static ClientesListadoPaginado fromJson(const Json& j);
};

// Lo que el servidor leyó de una constancia de situación fiscal subida.
struct DatosConstanciaFiscal {
    QString rfc{};
    QString nombre{};
    QString codigoPostalFiscal{};
    QString regimenFiscal{};
    QString email{};
    QString usoCfdiSugerido{};

    static DatosConstanciaFiscal fromJson(const Json& j);
};

namespace lectura_cliente {
// Entero: un número se corta a su parte entera; un texto solo vale si es un entero.
std::optional<qint64> entero(const Json* v);
// Número: real o entero, o un texto que se lee como real (blancos alrededor ignorados).
std::optional<double> numero(const Json* v);
// Fecha u hora ISO-8601 (con o sin zona), sin cambiarla de zona.
std::optional<QDateTime> fechaHora(const Json* v);
} // namespace lectura_cliente

} // namespace nuvra
