#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QPointF>
#include <QProperty>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace nuvra {

// El carrito local del catálogo: las piezas que el usuario junta para una venta o una
// cotización, con el precio y el texto propios de cada artículo y una copia del artículo tal
// como se agregó. Hay uno por usuario y empresa, guardado entero en las preferencias en
// cada cambio, así sobrevive a un reinicio. Vive lo que el proceso.
//
// Restaurar es tolerante: un renglón guardado que no se puede leer se salta y los demás se
// quedan. Lo que se agregue mientras la restauración aún no termina no se pierde: se vuelve
// a aplicar encima del carrito restaurado y se guarda el resultado.
class CarritoLocalService : public Servicio {
    Q_OBJECT
public:
    static inline const QString prefijoClave = QStringLiteral("app.articulos.carrito_local.");
    static constexpr double diametroFab = 56;
    static constexpr double margenFab = 10;

    CarritoLocalService();
    ~CarritoLocalService() override;

    void onInit() override;
    void onClose() override;

    QProperty<MapaCarrito<int>> venta;
    QProperty<MapaCarrito<int>> cotizacion;
    QProperty<MapaCarrito<CarritoItemConfig>> config;
    QProperty<MapaCarrito<ArticuloListaItem>> articulos;
    // Desplazamiento del botón del carrito desde su casa (orilla derecha, a media altura).
    QProperty<QPointF> posicionFab;
    // Sube en cada alta; el botón se anima con cada cambio.
    QProperty<int> contadorAgregados{0};
    QProperty<bool> destelloAppBar{false};

    std::optional<QString> clavePersistencia() const { return clavePersistencia_; }
    qint64 idEmpresa() const { return idEmpresa_; }

    // "app.articulos.carrito_local.<usuario>" y ".<empresa>" cuando la empresa es 1 o más.
    static QString construirClavePersistencia(qint64 idUsuario, qint64 idEmpresa);

    // Calcula la clave del usuario guardado y la empresa, y restaura lo guardado con ella.
    // Corre en la siguiente vuelta del ciclo de eventos.
    QCoro::Task<> inicializarPersistencia();
    // Con empresa 1 o más: suelta el carrito en memoria sin guardarlo y carga el de esa
    // empresa.
    QCoro::Task<> cambiarContextoEmpresa(qint64 idEmpresa);
    // Cierre de sesión: vacía la memoria sin guardar y olvida la clave; lo guardado se queda
    // para el siguiente inicio de sesión.
    QCoro::Task<> reiniciarTrasCierreSesion();
    QCoro::Task<> reiniciarTrasNuevoLogin();

    // Agrega piezas; false si la cantidad no es positiva o el artículo no tiene id ni un
    // artículo del carrito con su mismo SKU.
    bool agregarConCantidad(const ArticuloListaItem& articulo, int cantidad, DestinoCarrito destino);
    bool agregar(const ArticuloListaItem& articulo, DestinoCarrito destino = DestinoCarrito::venta) {
        return agregarConCantidad(articulo, 1, destino);
    }
    // Una pieza menos; el artículo que ya no tiene piezas en ningún destino pierde su copia
    // y su precio y texto propios.
    void quitar(DestinoCarrito destino, qint64 idArticulo);
    // Lo mismo que un quitar por cada pieza de la lista, con un solo aviso y un solo guardado.
    void quitarPiezas(const QList<QPair<DestinoCarrito, qint64>>& piezas);
    void eliminarArticulo(qint64 idArticulo);
    void vaciar();

    void actualizarTextoPersonalizado(qint64 idArticulo, const QString& texto);
    void actualizarPrecioPersonalizado(qint64 idArticulo, double precio);

    // Ventas primero, en el orden en que entraron; luego lo que solo está para cotizar. El
    // artículo sale de su copia, si no de la página, si no del catálogo; sin ninguno, se omite.
    QList<CarritoArticuloResumen> construirResumen(const QList<ArticuloListaItem>& pagina,
                                                   const QList<ArticuloListaItem>& catalogo) const;

    int totalCarritoVenta() const;
    int totalCarritoCotizacion() const;
    int totalCarrito() const;
    int totalEnCarritoPorArticulo(qint64 idArticulo) const;

    // Sube `contadorAgregados`: los botones del carrito laten.
    void notificarAnimacionAgregado();
    void destellarAppBarAgregado();
    // Mueve el botón dentro de la pantalla menos los márgenes del sistema, a 10 px o más de
    // cada orilla. Pasos no finitos o pantallas donde no cabe: nada.
    void moverFabConDelta(QSizeF tamano, QMarginsF margenes, double dx, double dy);

    // El JSON que se guarda y su lectura tolerante.
    struct Estado {
        MapaCarrito<int> venta;
        MapaCarrito<int> cotizacion;
        MapaCarrito<CarritoItemConfig> config;
        MapaCarrito<ArticuloListaItem> articulos;
    };
    static Json aJson(const Estado& estado);
    // Nada cuando el texto no es JSON o no es un objeto.
    static std::optional<Estado> desdeJson(const Json& guardado);
    static Json instantaneaAJson(const ArticuloListaItem& articulo);
    static std::optional<ArticuloListaItem> instantaneaDesdeJson(const Json& objeto);

private:
    using Operacion = std::function<void(Estado&)>;
    struct Pendiente {
        std::optional<QString> clave;
        Operacion aplicar;
    };

    Estado estado_() const;
    void publicar_(Estado e);
    // Aplica un cambio, lo publica y lo guarda; mientras una restauración espera, lo anota
    // para volver a aplicarlo sobre lo restaurado.
    void cambiar_(Operacion op);
    void guardarCarritoPersistente_();
    QCoro::Task<> aplicarClavePersistencia_(qint64 idEmpresa, qint64 idUsuario);
    void restaurarCarritoPersistente_();
    void soltarMemoria_();
    std::optional<qint64> resolverIdParaCarrito_(const ArticuloListaItem& articulo) const;
    static qint64 idUsuarioGuardado_();
    void engancharEmpresa_();

    std::optional<QString> clavePersistencia_;
    qint64 idEmpresa_ = 0;
    // Sube cada vez que la memoria se suelta: una inicialización que esperaba y ya no vale
    // no pone su clave.
    quint64 generacion_ = 0;
    int restauracionesEnCurso_ = 0;
    std::vector<Pendiente> pendientes_;
    QTimer destello_;
};

} // namespace nuvra
