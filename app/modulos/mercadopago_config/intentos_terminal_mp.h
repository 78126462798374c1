#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Un cobro o un reembolso en la terminal cuyo resultado aún no se sabe: su clave de
// idempotencia, a qué terminal y por cuánto se mandó y, cuando el servidor ya lo dio, el id
// del cobro.
struct IntentoTerminalMp {
    QString clave;
    QString terminalId;
    double monto = 0;
    std::optional<qint64> idPagoTerminal{};

    // Mismo monto a menos de medio centavo.
    bool esDelMonto(double otro) const;
};

// Los intentos abiertos, guardados en las preferencias del usuario y la empresa: siguen ahí
// al cerrar el diálogo o el programa, de modo que volver a cobrar la misma venta repite la
// clave en lugar de estrenar otra mientras el primero aún puede completarse. Se olvidan al
// saberse el resultado (pagado, rechazado, cancelado). Uno por asunto: la venta o nota que
// se cobra, o el cobro que se reembolsa.
class IntentosTerminalMp {
public:
    // "VENTA" o "ABONO" y la venta, si la hay (la venta que se está haciendo aún no tiene).
    static QString asuntoCobro(const QString& origen, std::optional<qint64> idVenta);
    static QString asuntoReembolso(qint64 idPagoTerminal);

    static std::optional<IntentoTerminalMp> leer(const QString& asunto);
    // Si la preferencia no se deja escribir, el intento queda solo en quien lo lleva y se avisa
    // en la consola.
    static void guardar(const QString& asunto, const IntentoTerminalMp& intento);
    static void olvidar(const QString& asunto);

    // La preferencia de la sesión actual.
    static QString clavePreferencia();
};

} // namespace nuvra
