#pragma once

#include "core/ui/delegado_tarjeta_lista.h"
#include "core/ui/modelo_lista.h"
#include "models/licencia.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class ListarLicenciasController;

// La cuenta de un atajo: "99+" pasando de 99.
QString textoCuentaBadgeLicencia(qint64 cuenta);

// La etiqueta de estado de una tarjeta, por la primera regla que se cumple.
struct EstadoTarjetaLicencia {
    enum class Color { apagado, error, naranja, verde, primario };
    QString texto;
    Color color = Color::primario;
};
EstadoTarjetaLicencia estadoTarjetaLicencia(const Licencia& l);
QColor colorEstadoTarjetaLicencia(EstadoTarjetaLicencia::Color color);

// Tipo, asientos (compartida), compra, vencimiento, cliente y proveedor, unidos por " · ".
QString lineaMetaLicencia(const Licencia& l);
// "Cuenta usuario" y la máscara cuando hay contraseña; vacío si no se muestra.
QString lineaCuentaLicencia(const Licencia& l);
// Una etiqueta por asignación con persona (o usuario del equipo) o equipo.
QStringList etiquetasUsoLicencia(const Licencia& l);

// Una opción de un chip de filtro: el valor y su texto.
struct OpcionChipLicencia {
    QString valor;
    QString texto;
};
enum class ChipLicencia { tipo, estado, uso, vence };
const QList<OpcionChipLicencia>& opcionesChipLicencia(ChipLicencia chip);
// "Estado: Disponible"; el valor crudo cuando la lista no lo tiene.
QString textoChipLicencia(ChipLicencia chip, const QString& valor);

class ModeloLicencias : public ModeloLista<Licencia> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Licencia& l, int rol) const override;
};

// La tarjeta de una licencia: la palomita de uso, el título con su estado, la clave, la línea
// de datos, la cuenta, las etiquetas de uso y el botón de acciones.
class DelegadoLicencia : public DelegadoTarjetaLista<ModeloLicencias> {
    Q_OBJECT
public:
    struct Acciones {
        bool puedeEditar = false;
        std::function<bool()> filtroUsadas;
        std::function<void(const Licencia&)> alTocar;
        // El botón de acciones, con el punto global donde abrir el menú.
        std::function<void(const Licencia&, QPoint)> alMenu;
        std::function<void(const Licencia&)> alCopiarClave;
    };

    explicit DelegadoLicencia(Acciones acciones, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    static QRect rectMenu(const QRect& fila);
    // El renglón de la clave dentro de la fila.
    static QRect rectClave(const QRect& fila, const QFont& base);

protected:
    void pintarContenido(QPainter* p, const QStyleOptionViewItem& opcion, const QRect& tarjeta,
                         const Licencia& l) const override;
    void alSoltarClic(const Licencia& l, const QStyleOptionViewItem& opcion,
                      const QMouseEvent& raton) override;

private:
    bool conEtiquetasUso_(const Licencia& l) const;
    Acciones acciones_;
    struct Medidas {
        QFont base;
        QFont pequena;
        int altoPequena = 0;
        // El alto de una tarjeta sin cuenta ni etiquetas de uso.
        int altoFijo = 0;
        // El ancho de cada etiqueta de uso medida con la letra pequeña.
        QHash<QString, int> anchosEtiqueta;
    };
    mutable std::optional<Medidas> medidas_;
};

// Un atajo: el círculo con la cuenta y la etiqueta; tocarlo aplica siempre su filtro.
class BadgeRapidoLicencia : public QAbstractButton {
    Q_OBJECT
public:
    BadgeRapidoLicencia(const QString& etiqueta, std::function<QColor()> color, QWidget* parent = nullptr);
    void ponerCuenta(qint64 cuenta);
    void ponerSeleccionado(bool seleccionado);
    bool seleccionado() const { return seleccionado_; }
    QString textoCuenta() const { return textoCuentaBadgeLicencia(cuenta_); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    std::function<QColor()> color_;
    qint64 cuenta_ = 0;
    bool seleccionado_ = false;
};

// "/listar-licencias": "Keys y licencias", con la búsqueda, los atajos, los chips de filtro y
// las tarjetas; "Agregar licencia" solo con el permiso de crear.
class ListarLicenciasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarLicenciasPantalla(QWidget* parent = nullptr);
    ~ListarLicenciasPantalla() override;

    ListarLicenciasController& controlador() const { return c_; }
    QListView* lista() const { return lista_; }

    // Abre la hoja de opciones de un chip; las pruebas la cambian.
    std::function<QCoro::Task<std::optional<QString>>(ChipLicencia chip, QString actual)> elegirOpcion;

private:
    QWidget* construirFiltros_();
    void redibujarFiltros_();
    void redibujarLista_();
    QCoro::Task<> tocarChip_(ChipLicencia chip);
    // La hoja de opciones del chip: la que elige el usuario, o ninguna.
    QCoro::Task<std::optional<QString>> elegirEnHoja_(ChipLicencia chip, QString actual);
    void abrirMenu_(const Licencia& l, QPoint donde);

    ListarLicenciasController& c_;
    bool puedeEditar_ = false;
    QLineEdit* busqueda_ = nullptr;
    BadgeRapidoLicencia* libres_ = nullptr;
    BadgeRapidoLicencia* porVencer_ = nullptr;
    BadgeRapidoLicencia* vencidas_ = nullptr;
    QList<QPushButton*> chips_;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloLicencias* modelo_ = nullptr;
};

} // namespace nuvra
