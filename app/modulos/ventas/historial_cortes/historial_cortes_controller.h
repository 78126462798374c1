#pragma once

#include "marco/controlador.h"
#include "models/corte_caja.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

class TextoEditable;

// Los cortes de caja ya registrados, por páginas y con búsqueda libre (folio, fecha o
// usuario); abre el PDF carta de cualquiera. Solo lee: los cortes no cambian.
class HistorialCortesController : public Controlador {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 350;

    HistorialCortesController();
    ~HistorialCortesController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<QList<CorteCaja>> cortes;
    QProperty<qint64> total{0};
    QProperty<int> pagina{1};
    QProperty<int> porPagina{20};
    QProperty<QString> buscar;
    TextoEditable& buscarCtrl() { return *buscarCtrl_; }

    QCoro::Task<> cargar();
    int totalPaginas() const;
    QCoro::Task<> irAPagina(int n);
    QCoro::Task<> paginaSiguiente();
    QCoro::Task<> paginaAnterior();
    QCoro::Task<> abrirPdf(CorteCaja corte);
    void regresar();

    // Cualquier aviso del campo (texto, cursor o selección) vuelve a esperar 350 ms.
    void alAvisarBusqueda();

    // "2025-03-07 4:05 p. m." en hora local; la fecha sin cierre; el texto tal cual si no
    // es fecha y hora ISO.
    static QString etiquetaCerrado(const CorteCaja& corte);
    // "Corte #folio · $cobrado" y su subtítulo de dos líneas.
    static QString tituloCorte(const CorteCaja& corte);
    static QString subtituloCorte(const CorteCaja& corte);

private:
    TextoEditable* buscarCtrl_;
    QTimer* debounce_;
    // Solo la respuesta de la carga más reciente se escribe en la lista.
    quint64 vuelta_ = 0;
};

} // namespace nuvra
