#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Reglas de lectura que comparten los registros de ahorros y de cuentas por pagar.
namespace lecturaAhorro {
double numero(const Json& j, std::string_view clave);
std::optional<double> numeroOpcional(const Json& j, std::string_view clave);
std::optional<qint64> enteroOpcional(const Json& j, std::string_view clave);
std::optional<QString> textoOpcional(const Json& j, std::string_view clave);
QString texto(const Json& j, std::string_view clave);
bool bandera(const Json& j, std::string_view clave);
std::optional<QDateTime> fechaHora(const Json& j, std::string_view clave);
// Los objetos de la lista; ausente o nula da vacía; otra cosa lanza ErrorFormato.
template <class T> QList<T> lista(const Json& j, std::string_view clave) {
    QList<T> salida;
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return salida;
    if (!v->is_array()) throw ErrorFormato("Se esperaba una lista");
    for (const Json& e : *v) {
        if (e.is_object()) salida.push_back(T::fromJson(e));
    }
    return salida;
}
// "150" → "150.00".
QString montoTexto(double monto);
} // namespace lecturaAhorro

// "Caja", "Banco", "Bolsa personal" y, en las deudas (`conAhorro`), "Ahorro"; otra, tal cual.
QString etiquetaFuenteAhorro(const QString& fuente, bool conAhorro = false);

// El comprobante adjunto a un renglón o evento de ahorros o de cuentas por pagar.
struct ComprobanteCxp {
    QString accessUrl;
    QString mimeType;
    std::optional<QString> rutaProxyWeb;

    bool esImagen() const { return mimeType.toLower().startsWith(QStringLiteral("image/")); }
    // Solo un objeto con "accessUrl" no vacío es comprobante.
    static std::optional<ComprobanteCxp> desde(const Json& valor);
};

namespace lecturaAhorro {
std::optional<ComprobanteCxp> comprobanteDe(const Json& j);
} // namespace lecturaAhorro

// Lo que comparten los renglones de ahorros y de cuentas por pagar; cada uno añade su id
// propio (de la operación o del pago).
struct RenglonMovimiento {
    qint64 idMovimiento = 0;
    double monto = 0;
    QString concepto;
    QString textoCaptura;
    QString origen = QStringLiteral("MANUAL");
    bool editable = false;
    std::optional<QDateTime> creadoEn;
    QString nombreUsuario;
    std::optional<QString> fuente;
    std::optional<ComprobanteCxp> comprobante;

    void leerComunes(const Json& j);
};

// El archivo de comprobante que se sube con una operación.
struct ComprobanteArchivo {
    QByteArray bytes;
    QString nombre;
    QString mimeType;
};

struct CuentaAhorro {
    qint64 idAhorro = 0;
    QString nombre;
    QString notas;
    std::optional<qint64> idUsuarioDueno;
    QString nombreDueno;
    bool privada = false;
    std::optional<double> metaMonto;
    std::optional<QString> metaFecha;
    std::optional<double> avanceMeta;
    std::optional<QString> recordatorioFrecuencia;
    std::optional<qint64> recordatorioDia;
    std::optional<double> recordatorioMonto;
    std::optional<QString> proximoRecordatorio;
    double saldo = 0;

    double faltaParaMeta() const;
    bool metaAlcanzada() const;
    // El avance hacia la meta en % entero, de 0 a 100 como lo pinta su barra.
    int porcentajeMeta() const;
    std::optional<QString> descripcionRecordatorio() const;
    static CuentaAhorro fromJson(const Json& j);
};

// El día del recordatorio dentro de lo que admite su frecuencia: 1–7 la semanal, 1–15 la
// quincenal, 1–31 la mensual.
qint64 diaRecordatorioEnRango(const QString& frecuencia, qint64 dia);

struct ResumenAhorro {
    QList<CuentaAhorro> cuentas;
    double totalAhorrado = 0;

    static ResumenAhorro fromJson(const Json& j);
};

struct RenglonAhorro : RenglonMovimiento {
    std::optional<qint64> idOperacion;

    QString etiquetaOrigen() const;
    static RenglonAhorro fromJson(const Json& j);
};

struct GrupoAhorro {
    qint64 idGrupo = 0;
    QString nombreGrupo;
    double total = 0;
    bool sistema = false;
    QList<RenglonAhorro> renglones;

    static GrupoAhorro fromJson(const Json& j);
};

struct CintaAhorro {
    CuentaAhorro cuenta;
    QList<GrupoAhorro> grupos;
    std::optional<QString> aviso;

    QString comoTexto() const;
    static CintaAhorro fromJson(const Json& j);
};

struct EventoHistorialAhorro {
    qint64 idAhorro = 0;
    QString nombreAhorro;
    QString tipo;
    double monto = 0;
    QString nombreGrupo;
    QString concepto;
    std::optional<QString> fuente;
    QString nota;
    std::optional<QDateTime> creadoEn;
    QString nombreUsuario;
    bool anulado = false;
    std::optional<ComprobanteCxp> comprobante;

    QString titulo() const;
    static EventoHistorialAhorro fromJson(const Json& j);
};

struct PaginaHistorialAhorro {
    QList<EventoHistorialAhorro> eventos;
    bool hayMas = false;
    std::optional<qint64> siguienteAntesDe;

    static PaginaHistorialAhorro fromJson(const Json& j);
};

} // namespace nuvra
