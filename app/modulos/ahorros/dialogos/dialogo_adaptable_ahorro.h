#pragma once

#include "core/ui/dialogo_kit.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <any>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace nuvra {

class AppTextfieldRedondeado;

// Desde este ancho de ventana los diálogos de ahorros y deudas son una tarjeta centrada;
// más angosta, una página que cubre la ventana.
inline constexpr int kAnchoDialogoCentradoAhorro = 600;

// El marco de todos los diálogos de ahorros y deudas. En una ventana ancha: tarjeta
// centrada sobre un velo, con el título, el contenido con desplazamiento y los botones
// (cancelar y aceptar, en ese orden). En una angosta: página entera sin animación, barra
// con el título y un botón para volver (que cierra sin valor), el contenido con márgenes
// de 20 a los lados y 16 arriba y abajo, y una barra inferior con los botones a la
// derecha, cancelar primero, a 8 uno del otro.
class DialogoAdaptableAhorro : public DialogoKit {
    Q_OBJECT
public:
    // `anchoVentana`: el ancho que decide el marco (el de la ventana al abrir).
    // `tooltipCerrar`: vacío pone la flecha «Volver»; con texto, una cruz con ese texto.
    DialogoAdaptableAhorro(QWidget* ventana, int anchoVentana, const QString& titulo,
                           const QString& tooltipCerrar = {});

    static bool esPantallaCompleta(int anchoVentana) { return anchoVentana < kAnchoDialogoCentradoAhorro; }
    bool pantallaCompleta() const { return pantallaCompleta_; }

    // Pone el contenido (pasa a ser del marco, dentro del área con desplazamiento) y los
    // dos botones. Se llama una vez, al terminar de armar el diálogo.
    void armar(QWidget* contenido, QPushButton* cancelar, QPushButton* aceptar);

    QLabel* etiquetaTitulo() const { return titulo_; }

    // Cierra el diálogo: con AppNav::cerrarTope cuando es el de arriba (como lo hacen los
    // botones de todos los diálogos), o directo si no lo es. Sin valor: cancelado.
    void cerrar(const QVariant& resultado = {});

    // Muestra el diálogo y espera su resultado.
    template <class T> static QCoro::Task<std::optional<T>> esperar(DialogoAdaptableAhorro* dialogo) {
        auto espera = DialogoKit::abrirYEsperar(dialogo);
        const std::any r = co_await std::move(espera);
        co_return leer<T>(r);
    }
    template <class T> static std::optional<T> leer(const std::any& r) {
        if (const auto* v = std::any_cast<QVariant>(&r); v && v->canConvert<T>()) return v->value<T>();
        if (const auto* t = std::any_cast<T>(&r)) return *t;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool pantallaCompleta_ = false;
    QString tooltipCerrar_;
    QWidget* tarjeta_ = nullptr;
    QLabel* titulo_ = nullptr;
};

// El guardado del kit para un diálogo de ahorros o deudas que da un T: lee el valor aceptado
// y lo pasa a `guardar`.
template <class T>
DialogoKit::Guardado guardadoDeDialogoAhorro(std::function<QCoro::Task<bool>(T)> guardar) {
    return [guardar = std::move(guardar)](std::any valor) -> QCoro::Task<bool> {
        const std::optional<T> leido = DialogoAdaptableAhorro::leer<T>(valor);
        if (!leido) co_return true;
        auto tarea = guardar(*leido);
        co_return co_await std::move(tarea);
    };
}

// El ancho que decide el marco de un diálogo abierto sobre `ventana`.
int anchoParaDialogoAhorro(const QWidget* ventana);

// Lee un monto tecleado con el lector de montos capturados; lo que no se lee es 0.
// "1,250.50" da 1250.5; "12,5", 12.5; "12,500", 12500.
double montoDesdeTexto(const QString& texto);
// Al centavo, los medios lejos del cero.
double centavosAhorro(double monto);

// El campo de monto de los diálogos: prefijo "$ ", solo 0-9, "." y "," (lo demás se
// descarta al teclear o pegar) y teclado numérico.
struct OpcionesCampoMontoAhorro {
    QString nombre;
    QString etiqueta = QStringLiteral("Monto");
    QWidget* controlFinal = nullptr;
    std::function<void(const QString&)> alCambiar;
    std::function<void()> alEnviar;
};
AppTextfieldRedondeado* campoMontoAhorro(const OpcionesCampoMontoAhorro& opciones);

// "Nota (opcional)": a lo más 120 caracteres, con el contador debajo.
AppTextfieldRedondeado* campoNotaAhorro(QWidget* padre = nullptr);

// Texto de los diálogos con un rol del tema.
QLabel* textoDialogoAhorro(const QString& texto, const QString& estilo, const QString& nombre = {});
// Un texto de aviso en el color de advertencia del tema en curso.
QLabel* avisoDialogoAhorro(const QString& nombre);

// El combo de subgrupos ("grupo"): primero `general` (sin subgrupo) y luego `grupos`, con el de
// `*elegido` marcado; lo que se elige después queda en `*elegido`, que vive lo que `dueno`.
QComboBox* comboGruposAhorro(QObject* dueno, const QString& general, const QStringList& grupos,
                             std::optional<QString>* elegido);

// Botones "Cancelar" y el de aceptar, con sus nombres de objeto.
QPushButton* botonCancelarAhorro();
QPushButton* botonAceptarAhorro(const QString& texto);

} // namespace nuvra
