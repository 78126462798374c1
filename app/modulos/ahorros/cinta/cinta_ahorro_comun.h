#pragma once

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/controlador.h"
#include "marco/http/error_http.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QButtonGroup;

// Lo que comparten las cintas de ahorro y de deudas: los argumentos de la ruta, el único
// camino de los cambios (uno a la vez), los comprobantes, las confirmaciones y el diálogo de
// un texto (nombre de subgrupo o renglón editado).
namespace nuvra {

struct ComprobanteCxp;

// Un saldo cuenta como dinero solo arriba de esto.
inline constexpr double kUmbralSaldoCinta = 0.009;

// Los argumentos de la ruta como mapa; otra cosa, vacío.
QVariantMap mapaArgumentosCinta(const QVariant& argumentos);
// Un número truncado a entero; si no, el entero que se lee de su texto; si no, 0.
qint64 enteroArgumentoCinta(const QVariant& valor);

// La dirección del comprobante que se entrega al sistema: solo una http o https con host.
// Lo guardado en el servidor no decide qué programa o archivo local se abre.
std::optional<QUrl> urlAbribleComprobante(const QString& direccion);
// Abre el comprobante (`modulo`: "ahorros" o "deudas", el prefijo de las líneas de depuración).
void abrirComprobanteCinta(const ComprobanteCxp& comprobante, const QString& modulo);

// El texto con que empieza la edición de un renglón: su captura, o el monto como número
// con al menos un decimal (500 → "500.0").
QString textoInicialEdicionCinta(const QString& textoCaptura, double monto);

// El diálogo de un texto: nombre de un subgrupo o renglón editado (con las fuentes, cuando
// se dan). Da el texto tal como quedó (sin recortar) y la fuente elegida.
struct PedidoTextoCinta {
    QString titulo;
    QString pista;
    QString inicial;
    QString aceptar;
    // La línea bajo el campo, vacía sin ella.
    QString ayuda;
    // Con valor, las tres fuentes del ahorro con esa elegida.
    std::optional<QString> fuente;
};
struct RespuestaTextoCinta {
    QString texto;
    QString fuente;
};

class DialogoTextoCinta : public DialogoAdaptableAhorro {
    Q_OBJECT
public:
    DialogoTextoCinta(QWidget* ventana, int anchoVentana, const PedidoTextoCinta& pedido);
    static QCoro::Task<std::optional<RespuestaTextoCinta>> mostrar(QWidget* contexto,
                                                                   PedidoTextoCinta pedido);
    QLineEdit* campo() const { return campo_; }
    void aceptar();

private:
    QLineEdit* campo_ = nullptr;
    QButtonGroup* fuentes_ = nullptr;
    QString fuente_;
};

// Lo que los controladores de cinta piden al usuario; las pruebas lo cambian.
struct PreguntasCinta {
    std::function<QCoro::Task<std::optional<RespuestaTextoCinta>>(PedidoTextoCinta)> texto;
    // "No" da falso; "Sí", verdadero; cerrarlo de otro modo, falso.
    std::function<QCoro::Task<bool>(QString titulo, QString mensaje)> confirmar;
    // Los de verdad, sobre la ventana principal.
    static PreguntasCinta reales();
};

// Un PDF de saldos (relación o estado de cuenta) que no salió: el renglón de la consola y el
// aviso "No se pudo generar el PDF: " con el texto de la falla.
void avisarFallaPdfSaldos(const std::exception_ptr& fallo, const QString& titulo, const QString& renglonConsola);

} // namespace nuvra

Q_DECLARE_METATYPE(nuvra::RespuestaTextoCinta)
