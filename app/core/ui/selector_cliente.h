#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cliente.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class AppTextfieldRedondeado;
class DialogoTarjeta;
class IndicadorCircular;

// El único selector de clientes del programa: carga la lista una vez, la filtra mientras
// se escribe y devuelve el cliente tocado (o nada). Si se permite, ofrece dar de alta uno
// en el momento y lo devuelve como elegido.
class SelectorCliente {
public:
    SelectorCliente() = delete;

    using Cargador = std::function<QCoro::Task<QList<Cliente>>()>;
    // La página de alta rápida: recibe el nombre inicial y termina con el cliente creado,
    // o nada si el usuario la cierra.
    using AltaRapida =
        std::function<QCoro::Task<std::optional<Cliente>>(QWidget* contexto, QString nombreInicial)>;

    struct Opciones {
        Cargador cargarClientes{};
        bool permitirAltaRapida = true;
        std::optional<QString> textoBusquedaInicial{};
        QString titulo = QStringLiteral("Seleccionar cliente");
    };

    [[nodiscard]] static QCoro::Task<std::optional<Cliente>> mostrarDialogo(QWidget* context, Opciones opciones);
    [[nodiscard]] static QCoro::Task<std::optional<Cliente>> mostrarDialogo(QWidget* context) {
        return mostrarDialogo(context, Opciones{});
    }
    [[nodiscard]] static QCoro::Task<std::optional<Cliente>> mostrarBottomSheet(Cargador cargarClientes, QWidget* context);

    // Con cargador, su lista; sin red y con la base local abierta, la caché de clientes de
    // la empresa activa; si no, los del servidor sin ocultos; sin nada de eso, vacía.
    [[nodiscard]] static QCoro::Task<QList<Cliente>> cargarCatalogo(Cargador cargarClientes = {});
    // Por nombre, alias o id como subcadena simple, en el orden de la lista.
    static QList<Cliente> filtrar(const QList<Cliente>& clientes, const QString& texto);

    // Quien da de alta clientes (el editor de ventas) pone aquí su página. Sin ella no se
    // ofrece el alta rápida.
    static void fijarAltaRapida(AltaRapida alta);
    static bool hayAltaRapida();

    // El diálogo de ventana ancha con la lista ya cargada (también para la galería).
    static DialogoTarjeta* crearDialogo(QWidget* ventana, const QList<Cliente>& clientes,
                                        const Opciones& opciones);

    // Ancho a partir del cual se abre como diálogo y no como página completa.
    static constexpr int kAnchoDialogo = 768;
    static int altoDialogo(int altoVentana);
};

namespace detalle_selector_cliente {
// Las una o dos letras de la insignia de una tarjeta.
QString inicialesCliente(const QString& nombre);
// «n clientes», «1 cliente encontrados», "Sin coincidencias", "Sin clientes".
QString lineaConteo(int mostrados, const QString& busqueda);
} // namespace detalle_selector_cliente

// El cuerpo del selector: búsqueda, conteo, tarjetas y el estado vacío.
class SelectorClienteCuerpo : public QWidget {
    Q_OBJECT
public:
    SelectorClienteCuerpo(QList<Cliente> clientes, const std::optional<QString>& textoInicial,
                          bool permitirAlta, std::function<void(const Cliente&)> alElegir,
                          QWidget* parent = nullptr);

    // Lo que da cada fila de la lista además del nombre mostrado (Qt::DisplayRole); vacío
    // si la tarjeta no lleva ese dato.
    enum Rol { RolIniciales = Qt::UserRole + 1, RolChipId, RolFiscal };

    const QList<Cliente>& filtrados() const { return modelo_->elementos(); }
    bool ocupado() const { return ocupado_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void refiltrar();
    void elegirFila(int fila);
    void ponerOcupado(bool ocupado);
    [[nodiscard]] static QCoro::Task<> altaRapida(QPointer<SelectorClienteCuerpo> self);

    QList<Cliente> clientes_;
    bool permitirAlta_;
    bool ocupado_ = false;
    std::function<void(const Cliente&)> alElegir_;
    AppTextfieldRedondeado* busqueda_ = nullptr;
    QToolButton* alta_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    QLabel* conteo_ = nullptr;
    ModeloLista<Cliente>* modelo_ = nullptr;
    QListView* vista_ = nullptr;
    QWidget* vacio_ = nullptr;
    QStackedWidget* pila_ = nullptr;
};

} // namespace nuvra
