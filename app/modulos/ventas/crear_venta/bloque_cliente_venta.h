#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cliente.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QToolButton;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonIcono;
class CampoTelefonoConPaisObx;
class CrearVentaController;
class IndicadorCircular;
class ParteReactiva;

// Las sugerencias de clientes bajo el campo del cliente: un indicador mientras se busca,
// nada sin sugerencias, y si no una tarjeta de alto fijo con una fila por cliente. Un clic o
// Enter sobre una fila la elige en el editor.
class SugerenciasClienteVenta : public QWidget {
    Q_OBJECT
public:
    explicit SugerenciasClienteVenta(CrearVentaController& controller, QWidget* parent = nullptr);

    static constexpr int kAlto = 180;
    enum Rol { RolSubtitulo = Qt::UserRole + 1 };

    // "ID: 12", o "Factura: <nombre> · ID: 12" cuando el nombre fiscal difiere del alias.
    static QString subtitulo(const Cliente& cliente);

    QListView* vista() const { return vista_; }
    const QList<Cliente>& mostradas() const { return modelo_->elementos(); }
    // Pone en el editor al cliente de la fila `fila`, como un clic.
    void elegir(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void refrescar_();
    bool activo_() const;

    QPointer<CrearVentaController> c_;
    IndicadorCircular* giro_ = nullptr;
    QFrame* tarjeta_ = nullptr;
    ModeloLista<Cliente>* modelo_ = nullptr;
    QListView* vista_ = nullptr;
    ParteReactiva* parte_ = nullptr;
};

// El bloque del cliente del editor de ventas: la nota interna, el cliente con sus opciones y
// el público general, la razón social cuando difiere, el teléfono con WhatsApp y, si el
// cliente tiene crédito, la forma de pago con el crédito disponible. Debajo, las
// sugerencias. Sigue al controlador: se actualiza con su parte "cliente" y con sus valores.
class BloqueClienteVenta : public QWidget {
    Q_OBJECT
public:
    explicit BloqueClienteVenta(CrearVentaController& controller, QWidget* parent = nullptr);

    SugerenciasClienteVenta* sugerencias() const { return sugerencias_; }

    // La tecla del pago (Alt+P): el foco a "Pago", a la vista aunque la columna no llegue a
    // él. Falso si el cliente no tiene forma de pago que elegir.
    static inline const QKeySequence teclaFormaPago{Qt::ALT | Qt::Key_P};
    bool enfocarFormaPago();

    // La hoja de opciones del cliente: "alta" abre el alta rápida y "buscar" el selector;
    // cerrarla no cambia nada. Ligada al controlador.
    static QCoro::Task<> abrirOpcionesCliente(CrearVentaController& controller, QWidget* contexto = nullptr);

private:
    void refrescar_();
    bool activo_() const;

    QPointer<CrearVentaController> c_;
    AppTextfieldRedondeado* descripcion_ = nullptr;
    AppTextfieldRedondeado* cliente_ = nullptr;
    BotonIcono* opciones_ = nullptr;
    BotonIcono* publicoGeneral_ = nullptr;
    QLabel* factura_ = nullptr;
    CampoTelefonoConPaisObx* telefono_ = nullptr;
    QToolButton* whatsapp_ = nullptr;
    QWidget* filaCredito_ = nullptr;
    QComboBox* formaPago_ = nullptr;
    AppTextfieldRedondeado* credito_ = nullptr;
    SugerenciasClienteVenta* sugerencias_ = nullptr;
    ParteReactiva* parte_ = nullptr;
};

} // namespace nuvra
