#pragma once

#include "core/platform/selector_imagen_galeria.h"

namespace nuvra {

// En el escritorio "tomar foto" elige un archivo de imagen; grabar video no da nada.
class CamaraComoArchivo : public DelegadoCamara {
public:
    QCoro::Task<std::optional<ArchivoElegido>> tomarFoto() override;
    QCoro::Task<std::optional<ArchivoElegido>> grabarVideo() override;
};

// Se llama al arrancar, antes de registrar los servicios: si nadie puso un delegado de
// cámara, pone CamaraComoArchivo.
void instalarCamaraEscritorio();

} // namespace nuvra
